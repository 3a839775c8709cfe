// Rounding to nearest with ties to the even neighbour (2.5 -> 2, 3.5 -> 4), the rounding of the game's
// scores and stored numbers, independent of the floating-point environment's rounding mode.
#pragma once

#include <cstdint>

namespace engine {

// Not-finite values come back unchanged.
double RoundHalfToEven(double value);
// Rounds to `digits` decimal places (clamped to 0..15) by scaling with a power of ten and rounding the
// scaled double, so the tie is judged on the scaled value (1.005 scales to 100.49999... and rounds down).
double RoundHalfToEven(double value, int digits);
// NaN gives 0; values beyond the int range give its nearest end.
int32_t RoundHalfToEvenToInt(double value);

}  // namespace engine
