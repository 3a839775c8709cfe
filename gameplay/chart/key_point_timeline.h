// Reading a list of chart keys at a chart time: which key is current and the value eased from it
// towards the next. Canvases and the camera share these rules.
#pragma once

#include <vector>

#include "gameplay/chart/key_point.h"

namespace qylvane::InLevel {

class KeyPointTimeline {
 public:
  // Keys closer in time than this switch without easing, so no division by a near-zero span happens.
  static constexpr float kSameTime = 0.000001f;

  // The last key (searching from the end) whose time is before `now`; -1 when none is.
  static int CurrentKey(const std::vector<KeyPoint>& keys, float now);
  // Key `index`'s value, eased towards the next key by the current key's curve, the eased progress
  // clamped to 0..1. The last key, and a key whose next key is at the same time, hold their value.
  static float EasedValue(const std::vector<KeyPoint>& keys, int index, float now);
};

}  // namespace qylvane::InLevel
