/*
 * Works out the row's place and its timed steps from plain numbers, without scene objects; EndTime
 * repeats the sums of Steps, so the two must change together.
 */
#include "songselect/panel/star_row_plan.h"

namespace qylvane {

float StarRowPlan::X(int stars) { return stars < 6 ? -148.0f : 37.0f - 37.0f * static_cast<float>(stars); }

std::vector<StarRowPlan::Step> StarRowPlan::Steps(int from, int to, const Timing& timing) {
  std::vector<Step> steps;
  if (from == to) return steps;
  double now = 0;
  for (int i = from; i < to; ++i) {
    steps.push_back({now, Step::Kind::Into, Row::AtTarget, i});
    // Only a row that ends at six waves its sixth star, index 5; one going on to seven gets the
    // ripple instead.
    if (to <= 6 && i == 5) steps.push_back({now, Step::Kind::Wave, Row::AtTarget, i});
    now += timing.starIntoInterval;
  }
  if (to != kStars) return steps;
  now += timing.starRippleOffset;
  for (int i = kStars - 1; i >= 0; --i) {
    steps.push_back({now, Step::Kind::Upgrade, i < from ? Row::Movable : Row::AtTarget, i});
    now += timing.goldenRippleInterval;
  }
  return steps;
}

double StarRowPlan::EndTime(int from, int to, const Timing& timing) {
  if (from == to) return 0;
  const int coming = to > from ? to - from : 0;
  const double in = coming * timing.starIntoInterval;
  if (to != kStars) return in + timing.starRippleOffset + timing.rippleDuration;
  // The last star of the ripple starts six intervals in: from 5 to 7 with the default timing, 0.16
  // + 0.25 + 0.24 + 0.6 = 1.25 seconds.
  return in + timing.starRippleOffset + kStars * timing.goldenRippleInterval + timing.rippleDuration -
         timing.goldenRippleInterval;
}

}  // namespace qylvane
