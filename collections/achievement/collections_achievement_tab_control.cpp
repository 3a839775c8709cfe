/*
 * Keeps the achievements list in step with the user record and works out which rows the player has
 * seen. Reload rebuilds the rows at Start and on each achievement update while the listener is
 * registered. OnScrollValueChanged gathers the rows in view in seen_, but only while the tab is in
 * front, and HideAllHintDot clears their new-item flags when the tab goes to the back or is
 * disabled.
 */
#include "collections/achievement/collections_achievement_tab_control.h"

#include <algorithm>
#include <utility>

#include "collections/achievement/achievement_rules.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "online/session/session_hooks.h"
#include "ui/kit/bound.h"

namespace qylvane {

AchievementUpdates::ListenerId CollectionsAchievementTabControl::AddOnAchievementUpdatedListener(
    std::function<void()> listener) {
  return AchievementUpdates::AddOnAchievementUpdated(std::move(listener));
}

void CollectionsAchievementTabControl::RemoveOnAchievementUpdatedListener(AchievementUpdates::ListenerId id) {
  AchievementUpdates::RemoveOnAchievementUpdated(id);
}

void CollectionsAchievementTabControl::OnAchievementUpdated() { AchievementUpdates::OnAchievementUpdated(); }

void CollectionsAchievementTabControl::OnEnable() {
  // Id 0 stands for not registered, so a second listener, which would rebuild the list twice per
  // update, is never added.
  if (listener_ == 0)
    listener_ = AddOnAchievementUpdatedListener(kit::Bound(*this, &CollectionsAchievementTabControl::Reload));
  if (scrollRect && scrollListener_ == 0) {
    scrollListener_ = scrollRect->onValueChanged().AddListener(
        kit::Bound(*this, &CollectionsAchievementTabControl::OnScrollValueChanged));
  }
}

void CollectionsAchievementTabControl::Start() { Reload(); }

void CollectionsAchievementTabControl::OnDisable() {
  // Clearing the flags here stores what was seen even when the tab is closed while in front. The
  // exchanges below set each id back to 0, so a later OnEnable registers again.
  HideAllHintDot();
  if (listener_ != 0) RemoveOnAchievementUpdatedListener(std::exchange(listener_, 0));
  if (scrollRect && scrollListener_ != 0)
    scrollRect->onValueChanged().RemoveListener(std::exchange(scrollListener_, 0));
}

void CollectionsAchievementTabControl::OnTabChanged(bool toFront) {
  if (toFront)
    OnScrollValueChanged();
  else
    HideAllHintDot();
}

void CollectionsAchievementTabControl::SetVisible(bool visible) {
  CollectionsTab::SetVisible(visible);
  if (mask) mask->SetEnabled(visible);
  if (visible) OnScrollValueChanged();
}

void CollectionsAchievementTabControl::Reload() {
  ++reloads_;
  if (contentTransform) {
    // Walks a copy of the child list, so destroying a child cannot upset the loop.
    const std::vector<engine::GameObject*> children = contentTransform->gameObject().children();
    for (engine::GameObject* child : children) engine::Destroy(child);
  }
  // The old rows are gone, so both lists start again. Flags of rows seen so far are not cleared by
  // this, so their new rows show the dot again.
  rows_.clear();
  seen_.clear();
  User* user = SessionHooks::Current().User();
  if (!user || user->getOwnAchievements.empty()) {
    SetEmptyHintStatus(true);
    return;
  }
  SetEmptyHintStatus(false);
  const std::chrono::seconds offset = engine::Time::Current().wallClock().UtcOffset();
  const std::vector<AchievementInfo> list = AchievementRules::Unique(user->getOwnAchievements);
  if (!contentTransform || !makeRow) return;
  for (size_t i = 0; i < list.size(); ++i) {
    AchievementItem& row = makeRow(*contentTransform, static_cast<int>(i));
    row.SetInfo(list[i], user->_id, offset);
    rows_.emplace_back(&row);
  }
  // The content height follows from the row count, as rows are placed by index: 3 rows make 780.
  // The width is kept.
  contentTransform->SetSizeDelta({contentTransform->sizeDelta().x, kRowHeight * static_cast<float>(list.size())});
  // The rows shown without scrolling have been in view too.
  OnScrollValueChanged();
}

void CollectionsAchievementTabControl::OnScrollValueChanged() {
  if (!scrollRect || !inFront()) return;
  engine::RectTransform* view =
      scrollRect->viewport ? scrollRect->viewport.Get() : &engine::RectTransform::Of(scrollRect->gameObject());
  const auto viewCorners = view->WorldCorners();
  for (const engine::Ref<AchievementItem>& row : rows_) {
    if (!row || std::find(seen_.begin(), seen_.end(), row) != seen_.end()) continue;
    const auto corners = engine::RectTransform::Of(row->gameObject()).WorldCorners();
    // Corner 0 gives the bottom edge and corner 2 the top. A row partly in view counts: with a
    // view from 0 to 1000, a row from -200 to 36 is seen and one from -300 to -64 is not.
    if (AchievementRules::InView(corners[0].y, corners[2].y, viewCorners[0].y, viewCorners[2].y)) seen_.push_back(row);
  }
}

void CollectionsAchievementTabControl::HideAllHintDot() {
  for (const engine::Ref<AchievementItem>& row : seen_)
    if (row) row->HideNewHintDot();
}

}  // namespace qylvane
