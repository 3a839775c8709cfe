/*
 * Turns taps timed against the beat clip into one error per beat and averages them once every beat
 * has one.
 */
#include "frontend/settings/offset_calibration.h"

#include <algorithm>
#include <cmath>

#include "engine/text/rounding.h"

namespace qylvane {

std::optional<int> OffsetCalibration::Tap(float clipTime) {
  if (!Running(clipTime)) return std::nullopt;
  const float a = std::max(clipTime, 0.0f);
  const float b = std::fmod(a, kCycle);
  if (b < 0.5f || b >= 1.5f) return std::nullopt;
  // At clip time 4.9 the cycle position is 0.9 and the slot is 2, so -100 is stored: a tap 100 ms
  // early. A late tap gives a positive number.
  const int slot = static_cast<int>(std::floor(a / kCycle));
  if (slot < 0 || slot >= kBeats) return std::nullopt;
  std::optional<int32_t>& taken = slots_[static_cast<size_t>(slot)];
  if (taken) return std::nullopt;
  taken = engine::RoundHalfToEvenToInt((static_cast<double>(b) - 1.0) * 1000.0);
  return slot;
}

std::optional<int32_t> OffsetCalibration::Result() const {
  float sum = 0;
  for (const std::optional<int32_t>& slot : slots_) {
    if (!slot) return std::nullopt;
    sum += static_cast<float>(*slot);
  }
  // The mean in single precision, then rounded.
  const float mean = sum / static_cast<float>(kBeats);
  return engine::RoundHalfToEvenToInt(mean);
}

}  // namespace qylvane
