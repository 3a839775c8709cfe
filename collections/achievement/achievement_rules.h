// The achievements tab's rules: the achieve date a row shows, when a row counts as seen, and the list
// it shows (one row per achievement id, in the record's order).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "online/neighbours/achievement_info.h"

namespace qylvane {

class AchievementRules {
 public:
  // "yyyy.M.d" of the local date of `getTime` (a server text, or the device's own "MM/dd/yyyy HH:mm:ss");
  // the text itself when it is neither.
  static std::string AchieveTimeString(const std::string& getTime, std::chrono::seconds localUtcOffset);
  // A row is in view unless it lies wholly above or wholly below the viewport (world y, up positive).
  static bool InView(float rowBottom, float rowTop, float viewBottom, float viewTop) {
    return !(rowBottom > viewTop || rowTop < viewBottom);
  }
  // The first entry of every id, in order.
  static std::vector<AchievementInfo> Unique(const std::vector<AchievementInfo>& list);
  static std::string NameKey(const std::string& id) { return "ach.[" + id + "].name"; }
  static std::string DescKey(const std::string& id) { return "ach.[" + id + "].desc"; }
  static std::string Title1Key(const std::string& id) { return "ach.[" + id + "].title1"; }
  static std::string Title2Key(const std::string& id) { return "ach.[" + id + "].title2"; }
};

}  // namespace qylvane
