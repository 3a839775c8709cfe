// The achievements tab: one row per achievement held, in the user record's order, and the hook through
// which the request layer says that new achievements arrived (every open achievements and bio tab
// rebuilds once per reply). A row that has been scrolled into view counts as seen; its new-item flag
// is cleared when the tab goes to the back or the scene closes, so the dots stay while the player
// looks and a row never seen keeps its dot.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "collections/achievement/achievement_item.h"
#include "collections/scene/collections_tab.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "online/neighbours/achievement_updates.h"

namespace qylvane {

class CollectionsAchievementTabControl : public CollectionsTab {
 public:
  static constexpr float kRowHeight = 260;

  // The listener set of OnAchievementUpdated; a tab page registers its Reload while it is active.
  static AchievementUpdates::ListenerId AddOnAchievementUpdatedListener(std::function<void()> listener);
  static void RemoveOnAchievementUpdatedListener(AchievementUpdates::ListenerId id);
  static void OnAchievementUpdated();

  // Scene data.
  engine::Ref<engine::RectTransform> contentTransform;
  engine::Ref<engine::RectMask2D> mask;
  engine::Ref<engine::ScrollRect> scrollRect;
  std::function<AchievementItem&(engine::RectTransform& parent, int index)> makeRow;

  std::string TabId() const override { return "achievement"; }
  void OnTabChanged(bool toFront) override;
  void SetVisible(bool visible) override;

  void Reload();
  void OnScrollValueChanged();
  const std::vector<engine::Ref<AchievementItem>>& rows() const { return rows_; }
  int reloads() const { return reloads_; }

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void HideAllHintDot();

  std::vector<engine::Ref<AchievementItem>> rows_;
  // The rows seen since the last rebuild.
  std::vector<engine::Ref<AchievementItem>> seen_;
  AchievementUpdates::ListenerId listener_ = 0;
  engine::EventList<engine::Vector2>::Id scrollListener_ = 0;
  int reloads_ = 0;
};

}  // namespace qylvane
