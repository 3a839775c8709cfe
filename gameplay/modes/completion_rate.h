// The scale of the completion rate that both modes give a run (1 = 100 %; 120 % with every unit hit
// and every challenge-time unit inside its own windows), and the thresholds that turn it into stars or
// dots. Thresholds sit just below the round value, so that a rate summed in single precision still
// reaches them.
#pragma once

#include <array>
#include <cstdint>

namespace qylvane {

struct CompletionRate {
  using Thresholds = std::array<float, 7>;

  // The weight of the challenge-time share in the rate.
  static constexpr float kChallengeTimeWeight = 0.2f;
  // The highest rate a run can reach.
  static constexpr float kMaximum = 1.2f;
  static constexpr float kThreshold100 = 0.99999f;
  static constexpr float kThreshold110 = 1.09999f;
  static constexpr float kThreshold120 = 1.19999f;
  // Normal mode: a star each at 60, 70, 80, 90, 100, 110 and 120 %.
  static constexpr Thresholds kStarThresholds = {0.59999f,      0.69999f,      0.79999f,     0.89999f,
                                                 kThreshold100, kThreshold110, kThreshold120};
  // Challenge mode: a dot each at 20, 40, 60, 80, 100, 110 and 120 %.
  static constexpr Thresholds kDotThresholds = {0.19999f,      0.39999f,      0.59999f,     0.79999f,
                                                kThreshold100, kThreshold110, kThreshold120};

  // How many of `thresholds` the rate reaches: 0 to 7.
  static int32_t Reached(float rate, const Thresholds& thresholds);
};

}  // namespace qylvane
