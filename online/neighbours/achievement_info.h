// One achievement the player holds: its id and when it was earned, as the user record lists them.
#pragma once

#include <string>

namespace qylvane {

struct AchievementInfo {
  std::string achievementId;
  std::string getTime;
};

}  // namespace qylvane
