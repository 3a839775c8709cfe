/*
 * Fills a grid with owned and purchasable illustrations and opens one of them in a large view,
 * where it can be bought or made the avatar. An item is locked exactly while it holds a product,
 * so a successful purchase unlocks view and thumbnail by dropping it in both. Opening hides the
 * tab's controls and the tapped thumbnail; closing restores the controls at once and the thumbnail
 * when the view is destroyed. The view refuses to close while its opening delay, an unlock or the
 * avatar editor is running.
 */
#include "collections/illustrations/collections_illustration_tab_control.h"

#include <utility>

#include "collections/editors/set_avatar_control.h"
#include "collections/scene/collections_control.h"
#include "core/app/game_manager.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/core/world.h"
#include "online/session/session_hooks.h"
#include "ui/kit/bound.h"

namespace qylvane {

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

const AssetList* Catalogue() {
  GameManager* manager = GameManager::Instance();
  AssetManager* assets = manager ? manager->gameObject().GetComponent<AssetManager>() : nullptr;
  return assets ? assets->assetList.get() : nullptr;
}

}  // namespace

// The thumbnail.

void IllustrationItem::SetInfo(CollectionsIllustrationTabControl& tab, const std::string& key,
                               std::optional<QylvaneProductInfo> product) {
  tab_ = &tab;
  key_ = key;
  product_ = std::move(product);
  if (imageLoader) imageLoader->SetCode(key_);
  if (lockImage) lockImage->SetActive(locked());
  User* user = SessionHooks::Current().User();
  const std::string flag = SaveManagement::GetNewItemKey(key_, user ? user->_id : std::string());
  const bool fresh = SaveManagement::Current().LoadBool(flag, false);
  // The key is kept only while the dot is due, so clearing the dot writes to the save once.
  hintDotKey_ = fresh ? std::optional<std::string>(flag) : std::nullopt;
  if (newIllustrationHintDot) newIllustrationHintDot->SetActive(fresh);
}

void IllustrationItem::ShowLargeImage() {
  CollectionsIllustrationTabControl* tab = tab_.Get();
  if (!tab || tab->largeView() || !CollectionsControl::GetOperationLock()) return;
  LargeIllustrationItem* view =
      tab->makeLargeView && tab->LargeIllustrationParent ? tab->makeLargeView(*tab->LargeIllustrationParent) : nullptr;
  // Without its template the tab stays as it was: nothing opened, nothing held.
  if (!view) return;
  tab->SetUI(false);
  if (canvasGroup) canvasGroup->SetAlpha(0);
  tab->SetLargeView(view);
  view->SetInfo(*this, key_, product_);
}

void IllustrationItem::HideLargeImage() {
  if (CollectionsIllustrationTabControl* tab = tab_.Get()) tab->SetUI(true);
  HideNewIllustrationHintDot();
}

void IllustrationItem::Unlock() {
  if (lockImage) lockImage->SetActive(false);
  product_.reset();
}

// Called on closing the view, leaving the tab and disabling it; the first call clears the flag and
// the key, the later ones return at once.
void IllustrationItem::HideNewIllustrationHintDot() {
  if (!hintDotKey_) return;
  SaveManagement::Current().SaveBool(*hintDotKey_, false);
  hintDotKey_.reset();
  if (newIllustrationHintDot) newIllustrationHintDot->SetActive(false);
}

void IllustrationItem::LargeImageDestroyed() {
  if (canvasGroup) canvasGroup->SetAlpha(1);
}

// The large view.

void LargeIllustrationItem::SetInfo(IllustrationItem& parent, const std::string& key,
                                    std::optional<QylvaneProductInfo> product) {
  parent_ = &parent;
  id_ = key;
  product_ = std::move(product);
  if (const auto ref = IllustrationRules::SongOf(key)) {
    songId_ = ref->songId;
    alt_ = ref->alt;
  }
  if (image) image->SetCode(key);
  if (lockImage) lockImage->SetActive(locked());
  // An owned illustration gets the default price, whose shown is false, so the button stays
  // hidden.
  const IllustrationRules::UnlockPrice price =
      product_ ? IllustrationRules::PriceOf(*product_) : IllustrationRules::UnlockPrice{};
  if (unlockButton) unlockButton->SetActive(price.shown);
  SetText(priceText, std::to_string(price.amount));
  if (coinIcon) coinIcon->SetActive(price.coin);
  if (dotIcon) dotIcon->SetActive(!price.coin);
  if (payment && product_) {
    payment->goodId = product_->id;
    payment->onSuccess = {kit::Bound(*this, &LargeIllustrationItem::PurchaseEnded, true)};
    payment->onFailed = {kit::Bound(*this, &LargeIllustrationItem::PurchaseEnded, false)};
  }
  if (titlePanel) titlePanel->SetActive(!locked());
  if (!locked()) FillTitle();
}

// An alternative illustration has its own name and artist in the catalogue, found by full id, the
// last match winning; a main one takes them from the level of its song. What is missing leaves an
// empty text.
void LargeIllustrationItem::FillTitle() {
  const std::string prompt = "levelLoading.illustratorPrompt";
  if (alt_) {
    const AssetList* list = Catalogue();
    const AltIllustrationInfo* found = nullptr;
    if (list) {
      for (const AltIllustrationInfo& info : list->altIllustrationInfos)
        if (info.id == id_) found = &info;
    }
    SetText(titleText, found ? found->name : std::string());
    SetText(illustratorText, found ? MultiLanguageService::FormatLocaleText(prompt, {found->artist}) : std::string());
    return;
  }
  GameManager* manager = GameManager::Instance();
  LevelControl* levels = manager ? manager->levelControl.Get() : nullptr;
  std::shared_ptr<Level> level = levels ? levels->GetLevelById(songId_) : nullptr;
  SetText(titleText, level && level->musicInfo ? level->musicInfo->musicName : std::string());
  SetText(illustratorText, level && level->illustrationInfo
                               ? MultiLanguageService::FormatLocaleText(prompt, {level->illustrationInfo->artist})
                               : std::string());
}

void LargeIllustrationItem::Update() {
  const float dt = GameManager::DeltaTime();
  countdown_.Tick(dt);
  sinceOpen_ += dt;
  // The unlocking_ test matters after a purchase: sinceOpen_ is already past the delay then, and
  // without the test closing would be allowed again on the next frame.
  if (!allowHide_ && unlocking_ < 0 && sinceOpen_ >= kCloseDelay) allowHide_ = true;
  if (unlocking_ >= 0) {
    unlocking_ -= dt;
    // Ends on the frame that drops below zero: from 2.0 with frames of 0.5 s the fourth gives 0
    // and still waits, the fifth gives -0.5 and shows the title.
    if (unlocking_ < 0) {
      allowHide_ = true;
      if (titlePanel) titlePanel->SetActive(true);
      FillTitle();
    }
  }
}

void LargeIllustrationItem::HideLargeImage() {
  if (hideInvoked_ || !allowHide_ || setAvatar_) return;
  hideInvoked_ = true;
  countdown_.HideNow();
  if (IllustrationItem* parent = parent_.Get()) parent->HideLargeImage();
  engine::World::Current().Destroy(gameObject());
}

void LargeIllustrationItem::Unlock() {
  if (!payment || !product_ || purchase_.holds() || hideInvoked_) return;
  // Taken before the purchase starts, so a result that arrives straight from BuyItem finds a lock
  // to release.
  purchase_ = kit::InputLock::Take();
  payment->BuyItem();
}

// A failure returns with the product still set, so the unlock can be tried again. A success clears
// it here and in the thumbnail, then bars closing for kUnlockedDelay seconds while Update counts
// down to the title.
void LargeIllustrationItem::PurchaseEnded(bool success) {
  purchase_.Release();
  if (!success) return;
  if (unlockButton) unlockButton->SetActive(false);
  if (lockImage) lockImage->SetActive(false);
  product_.reset();
  if (IllustrationItem* parent = parent_.Get()) parent->Unlock();
  allowHide_ = false;
  unlocking_ = kUnlockedDelay;
}

// With no editor open this opens one, otherwise it confirms it. A refused confirm, such as one in
// the editor's first half second, changes nothing here.
void LargeIllustrationItem::SetAvatar() {
  if (locked() || hideInvoked_) return;
  if (SetAvatarControl* editor = setAvatar_.Get()) {
    if (!editor->Over()) return;
    if (logoCanvasGroup) logoCanvasGroup->SetAlpha(1);
    // The bar shown for the flight hides again 4 s after the confirm.
    countdown_.Start();
    return;
  }
  IllustrationItem* parent = parent_.Get();
  CollectionsIllustrationTabControl* tab = parent ? parent->tabControl() : nullptr;
  SetAvatarControl* editor = tab && tab->makeAvatarEditor && tab->LargeIllustrationParent
                                 ? tab->makeAvatarEditor(*tab->LargeIllustrationParent)
                                 : nullptr;
  // Without its template nothing opens and the view stays as it was.
  if (!editor) return;
  countdown_.HideNow();
  // Set before SetInfo; from now on HideLargeImage refuses until SetAvatarOver clears it.
  setAvatar_ = editor;
  editor->SetInfo(*this);
  if (logoCanvasGroup) logoCanvasGroup->SetAlpha(0);
}

void LargeIllustrationItem::SetCoverPosition(float relX, float relY, float scale) {
  if (!imageRectTransform) return;
  // The anchors span exactly scale on both axes, and relX and relY slide that span: at scale 2,
  // relX 0 gives -1 to 1, 0.5 gives -0.5 to 1.5 and 1 gives 0 to 2.
  imageRectTransform->SetAnchors({(1 - relX) * (1 - scale), (1 - relY) * (1 - scale)},
                                 {(scale - 1) * relX + 1, (scale - 1) * relY + 1});
}

// Confirm and cancel are handled alike, so the argument is not read.
void LargeIllustrationItem::SetAvatarContinued(bool) {
  // The picture comes back whole behind the closing editor.
  if (imageRectTransform) imageRectTransform->SetAnchors({0, 0}, {1, 1});
}

void LargeIllustrationItem::SetAvatarOver() {
  setAvatar_ = nullptr;
  if (logoCanvasGroup) logoCanvasGroup->SetAlpha(1);
}

// Cleans up however the view ends: the input lock must not outlive it, an open editor would lose
// its parent, and the thumbnail stays transparent until told.
void LargeIllustrationItem::OnDestroy() {
  purchase_.Release();
  if (SetAvatarControl* editor = setAvatar_.Get()) engine::World::Current().Destroy(editor->gameObject());
  if (IllustrationItem* parent = parent_.Get()) parent->LargeImageDestroyed();
}

// The tab.

void CollectionsIllustrationTabControl::Start() { Reload(); }

void CollectionsIllustrationTabControl::OnDisable() {
  for (const auto& item : items_)
    if (IllustrationItem* i = item.Get()) i->HideNewIllustrationHintDot();
}

void CollectionsIllustrationTabControl::OnTabChanged(bool toFront) {
  if (toFront) return;
  for (const auto& item : items_)
    if (IllustrationItem* i = item.Get()) i->HideNewIllustrationHintDot();
}

void CollectionsIllustrationTabControl::Reload() {
  for (const auto& item : items_)
    if (IllustrationItem* i = item.Get()) engine::World::Current().Destroy(i->gameObject());
  items_.clear();
  User* user = SessionHooks::Current().User();
  std::vector<std::string> catalogue;
  if (const AssetList* list = Catalogue()) {
    for (const IllustrationInfo& info : list->illustrations) catalogue.push_back(info.id);
  }
  const std::vector<IllustrationRules::Entry> entries =
      user ? IllustrationRules::GridEntries(
                 user->getItems, PaymentService::GetProductsByEventId(IllustrationRules::kIllustrationEvent), catalogue)
           : std::vector<IllustrationRules::Entry>{};
  // Called before the early return, so the hint is updated even when no thumbnails can be made;
  // without a user the list counts as empty.
  SetEmptyHintStatus(entries.empty());
  if (!contentTransform || !makeThumbnail) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    IllustrationItem* item = makeThumbnail(*contentTransform, static_cast<int>(i));
    // A thumbnail that cannot be made is skipped; the ones after it keep their entry's index.
    if (!item) continue;
    item->SetInfo(*this, entries[i].key, entries[i].product);
    items_.emplace_back(item);
  }
}

void CollectionsIllustrationTabControl::SetUI(bool show) {
  if (controls) controls->SetAlpha(show ? 1.0f : 0.0f);
}

}  // namespace qylvane
