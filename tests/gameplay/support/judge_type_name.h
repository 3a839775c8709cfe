// Judge types by name in the gameplay tests' records and failure messages, so that no test reads a
// judge type as a number.
#pragma once

#include <ostream>

#include "gameplay/judge/judge_type.h"

namespace qylvane {

inline const char* JudgeTypeName(JudgeType type) {
  switch (type) {
    case JudgeType::Bad: return "Bad";
    case JudgeType::Miss: return "Miss";
    case JudgeType::Perfect: return "Perfect";
    case JudgeType::QylTimeEarlyPerfect: return "QylTimeEarlyPerfect";
    case JudgeType::QylTimeLatePerfect: return "QylTimeLatePerfect";
    case JudgeType::QylTimeMaxPerfect: return "QylTimeMaxPerfect";
    case JudgeType::QylTimeMiss: return "QylTimeMiss";
  }
  return "?";
}

// GoogleTest prints judge types with this.
inline void PrintTo(JudgeType type, std::ostream* out) { *out << JudgeTypeName(type); }

inline std::ostream& operator<<(std::ostream& out, JudgeType type) { return out << JudgeTypeName(type); }

}  // namespace qylvane
