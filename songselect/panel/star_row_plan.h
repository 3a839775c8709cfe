// The star row's placement and the timeline of its change from one star count to another: where the
// row stands for n stars, when each new star comes in (and the sixth waves), and the golden ripple that
// runs back over all seven when the row reaches seven. The row component plays the steps in order.
#pragma once

#include <vector>

namespace qylvane {

class StarRowPlan {
 public:
  static constexpr int kStars = 7;
  static constexpr float kSpacing = 74;

  struct Timing {
    double starIntoInterval = 0.08;
    double starRippleOffset = 0.25;
    double rippleDuration = 0.6;
    double goldenRippleInterval = 0.04;
  };

  // The two rows of stars: the one shown before the change, and the one new stars come in on.
  enum class Row { Movable, AtTarget };

  struct Step {
    enum class Kind { Into, Wave, Upgrade };
    double at = 0;
    Kind kind = Kind::Into;
    Row row = Row::AtTarget;
    int star = 0;
    bool operator==(const Step&) const = default;
  };

  // The horizontal anchor of a row of n stars: -148 below six (never narrower than five), else 37 - 37n.
  static float X(int stars);
  // The steps of a change from `from` to `to` stars, in time order, and when it ends (0 when the two
  // are equal).
  static std::vector<Step> Steps(int from, int to, const Timing& timing);
  static double EndTime(int from, int to, const Timing& timing);
};

}  // namespace qylvane
