/*
 * Finds the current key by scanning backwards and blends its value towards the next key's; an
 * index from CurrentKey suits EasedValue unless it is -1.
 */
#include "gameplay/chart/key_point_timeline.h"

#include <cmath>

#include "core/maths/get_ease.h"
#include "engine/core/math.h"

namespace qylvane::InLevel {

int KeyPointTimeline::CurrentKey(const std::vector<KeyPoint>& keys, float now) {
  for (int i = static_cast<int>(keys.size()) - 1; i >= 0; --i)
    if (keys[i].time < now) return i;
  return -1;
}

float KeyPointTimeline::EasedValue(const std::vector<KeyPoint>& keys, int index, float now) {
  // `index` must name an existing key: a -1 makes at() throw.
  const KeyPoint& current = keys.at(index);
  float value = current.value;
  if (index + 1 >= static_cast<int>(keys.size())) return value;
  const KeyPoint& next = keys[index + 1];
  const float span = next.time - current.time;
  if (std::fabs(span) <= kSameTime) return value;
  const float eased = GetEase::GetEaseWithProgress((now - current.time) / span, current.easeType);
  // Values 2 and 6 at an eased progress of 0.5 give 2 + 4 * 0.5 = 4.
  return value + (next.value - value) * engine::Clamp01(eased);
}

}  // namespace qylvane::InLevel
