// Server texts written to the log are cut to a length that tells what came back without filling the
// log with a whole body; the cut never splits a UTF-8 sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qylvane {

inline constexpr size_t kLogExcerptLimit = 512;

std::string LogExcerpt(std::string_view text, size_t limit = kLogExcerptLimit);

}  // namespace qylvane
