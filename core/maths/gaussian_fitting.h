// Fits a normal distribution to a histogram (bin positions and counts) by numeric gradient descent:
// first the mean alone, then the deviation alone, then both in small alternating steps. Every step is
// written to the log at debug level. The error is not normalised, so its gradients grow with the square
// of the total count: the descent settles for totals of the order of a hundred and overshoots for
// thousands.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qylvane {

struct GaussianFit {
  float mean = 0;
  float stdDev = 0;
};

class GaussianFitting {
 public:
  static constexpr int kStepsPerPhase = 300;

  // None, with an error in the log, for empty or unequal inputs and for a descent that leaves the
  // numbers (a histogram whose bins all sit at one position has no spread to fit).
  static std::optional<GaussianFit> OptimizeParameters(std::span<const float> xValues,
                                                       std::span<const std::int32_t> counts);
};

}  // namespace qylvane
