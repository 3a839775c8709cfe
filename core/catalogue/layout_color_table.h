// The colours of each player-card layout by layout id, filled by the catalogue load. The player bar and
// the card views (cards) draw from it. Reached through static calls into the current runtime.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/catalogue/layout_color_info.h"

namespace qylvane {

class LayoutColorTable {
 public:
  // Replaces the map from layout id to colours; of layouts sharing an id the first is kept and the
  // others are logged.
  static void UpdateLayoutColor(const std::vector<LayoutColorInfo>& layoutColors);
  // The colours of a layout; LayoutColorInfo::Default() for an id the catalogue does not list.
  static const LayoutColorInfo& GetLayoutColor(const std::string& layoutId);
  static const std::map<std::string, LayoutColorInfo>& LayoutColors();

 private:
  struct State {
    std::map<std::string, LayoutColorInfo> layoutColors;
  };
  static State& Current();
};

}  // namespace qylvane
