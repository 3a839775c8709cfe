// The main menu's small rules about its pages, kept out of the scene: which new players see the
// first two pages hidden, when a page click is refused, and the spacing of a page's name.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/catalogue/challenge_progress_item.h"

namespace qylvane::menu {

struct PageRules {
  // The challenge level whose pass shows the first two pages to the second batch of players.
  static constexpr int kGateLevel = 1008;
  static constexpr int kGatedBatch = 2;
  static constexpr int kGatedPages[] = {0, 1};

  // Pages 0 and 1 stay hidden: the user is of batch 2 and has not passed challenge level 1008.
  static bool FirstPagesHidden(int userBatch, const std::vector<ChallengeProgressItem>& progress);

  struct ClickState {
    bool dragging = false;
    // The carousel is within Carousel::kSettled of its target.
    bool settled = true;
    bool checkingEntry = false;
    bool allowMove = true;
    bool opLockTaken = false;
  };
  // A page click does nothing while any of these holds.
  static bool ClickRefused(const ClickState& state) {
    return state.dragging || !state.settled || state.checkingEntry || !state.allowMove || state.opLockTaken;
  }

  // The character spacing a page name gets; none keeps the template's.
  static std::optional<float> NameSpacing(std::string_view text);
};

}  // namespace qylvane::menu
