// The weighted combo that both modes score by: each hit adds a step that grows with the current combo,
// so an unbroken run is worth more than the same hits broken up.
#pragma once

#include <cstdint>

namespace qylvane {

struct ComboRules {
  // The combo from which every hit adds the largest step.
  static constexpr int32_t kTopStepFrom = 20;

  // The step a hit adds at combo `nowCombo`: 1 below 5, 2 from 5 to 10, 3 from 11 to 19, 4 from 20 on.
  static int32_t ComboStep(int32_t nowCombo);
  // What `units` more hits in a row add to the weighted combo score from combo `nowCombo` on; 0 for
  // none.
  static int32_t ComboGain(int32_t nowCombo, int32_t units);
  // The weighted combo score of a full combo of `allComboNum` units.
  static int32_t MaxComboScore(int32_t allComboNum) { return ComboGain(0, allComboNum); }
};

}  // namespace qylvane
