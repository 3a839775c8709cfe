// The JSON form of AchievementInfo as the user record carries it: its two fields by name, in order.
#pragma once

#include "engine/text/json_field.h"
#include "online/neighbours/achievement_info.h"

namespace engine {

template <>
struct JsonDescription<qylvane::AchievementInfo> {
  static constexpr auto Fields() {
    return FieldList(Field("achievementId", &qylvane::AchievementInfo::achievementId),
                     Field("getTime", &qylvane::AchievementInfo::getTime));
  }
};

}  // namespace engine
