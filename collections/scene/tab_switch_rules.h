// The tab switcher's rules: which switch is refused, which of a page's four slide animations plays,
// and the tabs of the scene in their order (the illustrations and layouts tabs are not built yet).
#pragma once

#include <array>
#include <string_view>

namespace qylvane {

class TabSwitchRules {
 public:
  struct TabEntry {
    std::string_view id;
    bool present;
  };
  // In button order.
  static constexpr std::array<TabEntry, 5> kTabs{{
      {"achievement", true},
      {"bio", true},
      {"illustration", false},
      {"layout", false},
      {"shop", true},
  }};

  // Whether a switch to `target` may go ahead, before the operation lock is asked: not while a switch
  // animates, not to the shown tab, not outside the tabs.
  static bool MayAskLock(bool onLerp, int current, int target, int tabCount) {
    return !onLerp && target != current && target >= 0 && target < tabCount;
  }
  // The new tab lies to the right of the old one.
  static bool GoLeft(int current, int target) { return current < target; }
  // The entry of a page's `lerpAnims`: (0 going left, else 1) + (0 entering, else 2).
  static int LerpIndex(bool isEnter, bool goLeft) { return (goLeft ? 0 : 1) + (isEnter ? 0 : 2); }
};

}  // namespace qylvane
