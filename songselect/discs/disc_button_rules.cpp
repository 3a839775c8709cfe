/*
 * Turns a disc's saved results into the numbers a card draws, keeping no state of its own. Count's
 * tallies feed RingOf; Place is independent of both and needs just a carousel position.
 */
#include "songselect/discs/disc_button_rules.h"

#include <algorithm>
#include <cmath>

namespace qylvane {

namespace {

const LevelDifference* FirstOfClass(const Level& level, std::string_view className) {
  for (const auto& difficulty : level.chartInfos) {
    if (difficulty && difficulty->chartInfo && difficulty->chartInfo->level == className) return difficulty.get();
  }
  return nullptr;
}

}  // namespace

DiscButtonRules::Counts DiscButtonRules::Count(const DiscInfo& disc, std::string_view className) {
  Counts counts;
  for (const auto& level : disc.Levels()) {
    const LevelDifference* difficulty = level ? FirstOfClass(*level, className) : nullptr;
    if (!difficulty) continue;
    counts.total += 1;
    if (difficulty->bestScore.isFullCombo) counts.fullCombo += 1;
    if (difficulty->bestScore.isClear) counts.clear += 1;
    counts.rateSum += difficulty->bestScore.completeRate;
  }
  // A hidden level with such a chart raises the total without bringing a score, so it lowers the
  // ring's average and keeps RingOf from answering Full.
  for (const auto& level : disc.HiddenLevels()) {
    if (level && FirstOfClass(*level, className)) counts.total += 1;
  }
  return counts;
}

DiscButtonRules::Ring DiscButtonRules::RingOf(const Counts& counts) {
  Ring ring;
  if (counts.total > 0 && counts.total == counts.fullCombo) {
    ring.kind = Ring::Kind::Full;
    ring.fill = 1;
  } else if (counts.total > 0 && counts.rateSum > 0) {
    ring.kind = Ring::Kind::Partial;
    // Rates of 90 and 60 over a total of 2 give 150 / 2 / 120 = 0.625, and the tail turns by -225
    // degrees.
    ring.fill = counts.rateSum / static_cast<float>(counts.total) / 120.0f;
    ring.tailDegrees = -360.0f * ring.fill;
  }
  return ring;
}

DiscButtonRules::Placement DiscButtonRules::Place(float position) {
  Placement placement;
  // The negated test also hides a NaN position. At -0.5 the anchor is 0.25, the offset -105 and
  // the scale 0.795.
  if (!(std::fabs(position) < 1)) return placement;
  placement.visible = true;
  placement.anchorX = 0.5f * position + 0.5f;
  placement.offsetX = kExtraMove * position;
  placement.scale = kFocusedScale - 0.25f * std::min(std::fabs(position), 1.0f);
  return placement;
}

}  // namespace qylvane
