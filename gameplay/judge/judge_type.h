// What the judge made of one note or touch, as the mode controllers receive it. The numbers are the
// ones run records and judgement files carry.
#pragma once

#include <cstdint>

namespace qylvane {

enum class JudgeType : int32_t {
  Bad = -1,
  Miss = 0,
  Perfect = 1,
  QylTimeEarlyPerfect = 2,
  QylTimeLatePerfect = 3,
  QylTimeMaxPerfect = 4,
  QylTimeMiss = 5,
};

// A hit raises the combo; bad touches and misses break it.
constexpr bool IsHit(JudgeType type) {
  return type == JudgeType::Perfect || type == JudgeType::QylTimeEarlyPerfect ||
         type == JudgeType::QylTimeLatePerfect || type == JudgeType::QylTimeMaxPerfect;
}

// Missed notes, inside challenge time or not.
constexpr bool IsMiss(JudgeType type) { return type == JudgeType::Miss || type == JudgeType::QylTimeMiss; }

}  // namespace qylvane
