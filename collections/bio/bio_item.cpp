/*
 * Runs the cells and rows of the bio titles list. A cell keeps no separate record of its look: the
 * active background is the state, which Look and SetTitleSelected read back. A click passes the
 * cell to the tab's SelectBio and then runs the row's callback, which hides the new-item dot and
 * clears its saved flag.
 */
#include "collections/bio/bio_item.h"

#include "collections/bio/collections_bio_tab_control.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "online/session/session_hooks.h"
#include "ui/kit/bound.h"

namespace qylvane {

void BioItemPart::SetInfo(CollectionsBioTabControl& tab, bool isLeft, std::string key,
                          std::function<void()> clickAction) {
  tab_ = &tab;
  isLeft_ = isLeft;
  key_ = std::move(key);
  onClick_ = std::move(clickAction);
  if (title) title->SetText(key_.empty() ? std::string() : MultiLanguageService::GetLocaleText(key_));
  // An empty cell shows no background: there is nothing to pick.
  if (key_.empty()) Show(0, false);
}

void BioItemPart::Show(int index, bool shown) {
  if (titleBG[index]) titleBG[index]->SetActive(shown);
}

bool BioItemPart::Shown(int index) const { return titleBG[index] && titleBG[index]->activeSelf(); }

// Saved wins over picked, and a cell with no active background reads as plain.
int BioItemPart::Look() const { return Shown(2) ? 2 : Shown(1) ? 1 : 0; }

void BioItemPart::SetTitleSelected(bool selected) {
  // The saved cell keeps its look.
  if (Shown(2)) return;
  Show(0, !selected);
  Show(1, selected);
  if (title) title->SetColor(normalColor);
}

// Sets all three backgrounds, so unlike SetTitleSelected it can also take the saved look off a
// cell.
void BioItemPart::SetTitleSet(bool set) {
  Show(0, !set);
  Show(1, false);
  Show(2, set);
  if (title) title->SetColor(set ? engine::Color::White() : normalColor);
}

void BioItemPart::Click() {
  if (key_.empty()) return;
  if (CollectionsBioTabControl* tab = tab_.Get()) tab->SelectBio(*this, isLeft_);
  if (onClick_) onClick_();
}

void BioItem::SetInfo(CollectionsBioTabControl& tab, const std::string& key1, const std::string& key2) {
  // Both cells share this callback, so clicking the left title also clears the dot that stands for
  // the right one.
  std::function<void()> hide = kit::Bound(*this, &BioItem::HideNewBioHintDot);
  if (Left) Left->SetInfo(tab, true, key1, hide);
  if (Right) Right->SetInfo(tab, false, key2, hide);
  const User* user = SessionHooks::Current().User();
  const std::string key = SaveManagement::GetNewItemKey(key2, user ? user->_id : std::string());
  // A row without a second title shows no dot, whatever the store holds.
  if (!key2.empty() && SaveManagement::Current().LoadBool(key, false)) {
    if (newBioHintDot) newBioHintDot->SetActive(true);
    hintDotKey_ = key;
  } else {
    hintDotKey_.reset();
  }
}

void BioItem::HideNewBioHintDot() {
  if (!hintDotKey_ || hintDotKey_->empty()) return;
  SaveManagement::Current().SaveBool(*hintDotKey_, false);
  if (newBioHintDot) newBioHintDot->SetActive(false);
}

}  // namespace qylvane
