/*
 * Fills the bio list from the user's achievements and items and tracks two pairs of cells: the
 * picked pair and the saved pair. Reload sets both pairs to the card's titles, SelectBio moves
 * only the picked pair, and SetBio copies picked to saved and writes the card. The save button is
 * live while the pairs differ. Rows that scroll into view are gathered in seen_, and their hint
 * dots are hidden when the tab goes to the back or is disabled.
 */
#include "collections/bio/collections_bio_tab_control.h"

#include <algorithm>
#include <utility>

#include "collections/achievement/achievement_rules.h"
#include "collections/bio/bio_title_rules.h"
#include "core/text/multi_language_service.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "online/server/qylvane_server.h"
#include "online/session/session_hooks.h"
#include "ui/kit/bound.h"

namespace qylvane {

namespace {

// Fetched from the current Runtime instead of a global, so an installed writer belongs to that
// runtime.
struct BioCardWriter {
  CollectionsBioTabControl::CardWriter writer;
};

// Until the card screens install the card record's own write: the user's card takes the two titles
// and goes to the server when it changed.
void PlainWrite(const std::string& bioId1, const std::string& bioId2) {
  User* user = SessionHooks::Current().User();
  // Without a user there is no card to write, and an unchanged pair sends no request.
  if (!user || (user->qylcard.bioId1 == bioId1 && user->qylcard.bioId2 == bioId2)) return;
  user->qylcard.bioId1 = bioId1;
  user->qylcard.bioId2 = bioId2;
  QylvaneServer::SetQylcard(user->qylcard, nullptr, nullptr);
}

}  // namespace

void CollectionsBioTabControl::SetCardWriter(CardWriter writer) {
  engine::Runtime::Current().Get<BioCardWriter>().writer = std::move(writer);
}

void CollectionsBioTabControl::WriteCard(const std::string& bioId1, const std::string& bioId2) {
  // An empty std::function tests false, so installing an empty writer brings the plain write back.
  const CardWriter& writer = engine::Runtime::Current().Get<BioCardWriter>().writer;
  if (writer)
    writer(bioId1, bioId2);
  else
    PlainWrite(bioId1, bioId2);
}

void CollectionsBioTabControl::OnEnable() {
  // Id 0 means not subscribed. OnDisable puts the 0 back, so repeated enabling never leaves two
  // subscriptions.
  if (listener_ == 0)
    listener_ = CollectionsAchievementTabControl::AddOnAchievementUpdatedListener(
        kit::Bound(*this, &CollectionsBioTabControl::Reload));
  if (scrollRect && scrollListener_ == 0) {
    scrollListener_ =
        scrollRect->onValueChanged().AddListener(kit::Bound(*this, &CollectionsBioTabControl::OnScrollValueChanged));
  }
}

void CollectionsBioTabControl::Start() {
  Reload();
  const engine::ScreenSize screen = engine::Runtime::Current().Get<engine::CanvasSystem>().screenSize();
  const engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>();
  UpdateScale(static_cast<float>(screen.width), static_cast<float>(screen.height),
              canvas ? canvas->scaleFactor() : 1.0f);
}

void CollectionsBioTabControl::OnDisable() {
  HideAllHintDot();
  if (listener_ != 0) CollectionsAchievementTabControl::RemoveOnAchievementUpdatedListener(std::exchange(listener_, 0));
  if (scrollRect && scrollListener_ != 0)
    scrollRect->onValueChanged().RemoveListener(std::exchange(scrollListener_, 0));
}

// Scroll events are ignored while the tab is behind, so coming to the front runs the visibility
// check itself.
void CollectionsBioTabControl::OnTabChanged(bool toFront) {
  if (toFront)
    OnScrollValueChanged();
  else
    HideAllHintDot();
}

void CollectionsBioTabControl::Reload() {
  if (listContent) {
    // The children are held in a separate vector, so destroying them cannot disturb the loop.
    const std::vector<engine::GameObject*> children = listContent->gameObject().children();
    for (engine::GameObject* child : children) engine::Destroy(child);
  }
  rows_.clear();
  seen_.clear();
  // The cells are gone with their rows: nothing stays picked or saved.
  selectedBio1_ = selectedBio2_ = setBio1_ = setBio2_ = nullptr;
  User* user = SessionHooks::Current().User();
  // Without a user the lists are default-made. The card read further down relies on such lists
  // having no rows, because the return for n == 0 comes before it.
  const BioTitleRules::Lists lists =
      user ? BioTitleRules::Build(user->getOwnAchievements, user->getItems) : BioTitleRules::Lists{};
  const int n = lists.rows();
  SetEmptyHintStatus(n == 0);
  if (bottomBar) bottomBar->SetActive(n > 0);
  if (n == 0 || !listContent || !makeRow) return;
  const BioTitleRules::Saved saved =
      BioTitleRules::Resolve(lists, TextOf(user->qylcard.bioId1), TextOf(user->qylcard.bioId2));
  for (int i = 0; i < n; ++i) {
    BioItem& row = makeRow(*listContent, i);
    row.SetInfo(*this, lists.Left(i), lists.Right(i));
    rows_.emplace_back(&row);
    // The saved cell starts as both picked and set, which keeps the save button off until the
    // player picks another one.
    if (i == saved.left && row.Left) {
      selectedBio1_ = setBio1_ = row.Left.Get();
      row.Left->SetTitleSet(true);
    }
    if (i == saved.right && row.Right) {
      selectedBio2_ = setBio2_ = row.Right.Get();
      row.Right->SetTitleSet(true);
    }
  }
  // The height follows the row count and the width stays: 4 rows give 680 units.
  listContent->SetSizeDelta({listContent->sizeDelta().x, kRowHeight * static_cast<float>(n)});
  // Happens only when Resolve asks for it, as when a saved title is no longer listed. The pair is
  // written directly, since the cells are already marked as set.
  if (saved.writeCard) WriteCard(saved.bioId1, saved.bioId2);
  if (countText) countText->SetText(MultiLanguageService::FormatLocaleText("collections.bio.count", {int64_t{n}}));
  UpdateSaveButton();
  // Rows visible from the start count as seen without a scroll.
  OnScrollValueChanged();
}

void CollectionsBioTabControl::SelectBio(BioItemPart& part, bool isLeft) {
  // A reference to the side's own member, so the assignment below updates that side only. Picking
  // the same cell again clears its mark and sets it again, so it ends up selected.
  engine::Ref<BioItemPart>& picked = isLeft ? selectedBio1_ : selectedBio2_;
  if (picked) picked->SetTitleSelected(false);
  picked = &part;
  part.SetTitleSelected(true);
  UpdateSaveButton();
}

void CollectionsBioTabControl::UpdateSaveButton() {
  // Compares cells, not title texts. With A saved on the left, picking C turns the button on and
  // picking A again turns it off.
  const bool changed = selectedBio1_ != setBio1_ || selectedBio2_ != setBio2_;
  if (setBioButton) setBioButton->SetInteractable(changed);
  if (setBioDisableAnim) setBioDisableAnim->SetState(changed ? 1 : 0);
}

void CollectionsBioTabControl::SetBio() {
  // The old marks go before the new ones are set. A side that did not change has the same cell in
  // both pairs, and the other order would clear its mark.
  if (setBio1_) setBio1_->SetTitleSet(false);
  if (setBio2_) setBio2_->SetTitleSet(false);
  setBio1_ = selectedBio1_;
  setBio2_ = selectedBio2_;
  if (setBio1_) setBio1_->SetTitleSet(true);
  if (setBio2_) setBio2_->SetTitleSet(true);
  UpdateSaveButton();
  // A side without a cell is written as an empty id.
  WriteCard(setBio1_ ? setBio1_->Key() : std::string(), setBio2_ ? setBio2_->Key() : std::string());
}

void CollectionsBioTabControl::OnScrollValueChanged() {
  if (!scrollRect || !inFront()) return;
  engine::RectTransform* view =
      scrollRect->viewport ? scrollRect->viewport.Get() : &engine::RectTransform::Of(scrollRect->gameObject());
  const auto viewCorners = view->WorldCorners();
  for (const engine::Ref<BioItem>& row : rows_) {
    // A row enters seen_ at most once and stays there after scrolling out again, until the next
    // Reload.
    if (!row || std::find(seen_.begin(), seen_.end(), row) != seen_.end()) continue;
    const auto corners = engine::RectTransform::Of(row->gameObject()).WorldCorners();
    // Only the vertical extents are compared; the horizontal position plays no part.
    if (AchievementRules::InView(corners[0].y, corners[2].y, viewCorners[0].y, viewCorners[2].y)) seen_.push_back(row);
  }
}

// The rows stay in seen_, so a later call reaches them again. The null test covers rows destroyed
// in the meantime.
void CollectionsBioTabControl::HideAllHintDot() {
  for (const engine::Ref<BioItem>& row : seen_)
    if (row) row->HideNewBioHintDot();
}

void CollectionsBioTabControl::UpdateScale(float screenWidth, float screenHeight, float canvasScale) {
  const BioTitleRules::Fit fit = BioTitleRules::FitToScreen(screenWidth, screenHeight, canvasScale);
  if (bottomBarTransform) {
    bottomBarTransform->SetAnchoredPosition(fit.barPosition);
    bottomBarTransform->SetLocalScale({fit.barScale.x, fit.barScale.y, 1});
    bottomBarTransform->SetSizeDelta(fit.barSize);
  }
  if (listTransform) {
    listTransform->SetAnchoredPosition(fit.listPosition);
    listTransform->SetSizeDelta(fit.listSize);
  }
}

}  // namespace qylvane
