// The achievements page of the collections scene and its row, built in code.
#pragma once

#include "collections/achievement/collections_achievement_tab_control.h"
#include "ui/kit/node.h"

namespace qylvane {

class AchievementTabTemplate {
 public:
  static CollectionsAchievementTabControl& Build(kit::Node& contents);
  static AchievementItem& BuildRow(engine::RectTransform& parent, int index);
};

}  // namespace qylvane
