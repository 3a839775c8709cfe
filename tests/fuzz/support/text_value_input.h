// One template argument of any kind read off the fuzzer's input, shared by the harnesses that evaluate
// texts with arguments.
#pragma once

#include <cstdint>

#include "core/text/text_value.h"
#include "support/fuzz_input.h"

namespace qylvane::fuzz {

inline TextValue ReadTextValue(FuzzInput& in) {
  switch (in.TakeByte() % 7) {
    case 0: return TextValue();
    case 1: return TextValue(in.TakeBool());
    case 2: return TextValue(in.TakeRaw<std::int64_t>());
    case 3: return TextValue(in.TakeRaw<std::uint64_t>());
    case 4: return TextValue(in.TakeRaw<float>());
    case 5: return TextValue(in.TakeRaw<double>());
    default: return TextValue(in.TakeShortText(64));
  }
}

}  // namespace qylvane::fuzz
