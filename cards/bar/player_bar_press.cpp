/*
 * Turns a snapshot of the bar into one action by early returns: the default name asks for a rename
 * even while the bar is hidden.
 */
#include "cards/bar/player_bar_press.h"

#include "cards/bar/rename_rule.h"

namespace qylvane {

PlayerBarPress::Action PlayerBarPress::Decide(const State& state) {
  if (state.opLockTaken) return Action::Ignored;
  if (state.shownName == RenameRule::kDefaultName)
    return state.renameUnavailable ? Action::RenameUnavailable : Action::RenamePrompt;
  if (!state.isShown || state.isQylcardShown) return Action::Nothing;
  if (state.layoutId.empty()) return Action::Nothing;
  return Action::ShowCard;
}

}  // namespace qylvane
