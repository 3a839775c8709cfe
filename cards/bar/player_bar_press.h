// What a press on the player bar does, in the order the bar checks: the menu's one-action lock, the
// default name (rename, or the hint that renaming is off), the bar shown and its card not, and a
// layout on the own card.
#pragma once

#include <string_view>

namespace qylvane {

class PlayerBarPress {
 public:
  enum class Action { Ignored, RenameUnavailable, RenamePrompt, Nothing, ShowCard };

  struct State {
    bool opLockTaken = false;
    std::string_view shownName;
    bool renameUnavailable = false;
    bool isShown = true;
    bool isQylcardShown = false;
    std::string_view layoutId;
  };

  static Action Decide(const State& state);
};

}  // namespace qylvane
