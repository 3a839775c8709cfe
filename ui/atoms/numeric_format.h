// Numbers formatted by a format text the way authored scenes write them, in the invariant culture
// ('.' decimal point, ',' group separator): the standard forms F, N, D, E, P, X and G with an optional
// precision ("F2", "N0", "D3") and custom patterns of '0', '#', '.', ',', '%', quoted or escaped
// literals and up to three ';' sections ("0.00", "#,##0", "+0;-0;zero"). Halves round away from zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace qylvane {

class NumericFormat {
 public:
  // "D" and "X" take integers only: a float with them fails, as does an unknown standard form ("Q2").
  static engine::Result<std::string> Format(double value, std::string_view format);
  // As for a double, but "G" and "R" give the float's own shortest text (3.14159f stays "3.14159").
  static engine::Result<std::string> Format(float value, std::string_view format);
  static engine::Result<std::string> Format(int64_t value, std::string_view format);
};

}  // namespace qylvane
