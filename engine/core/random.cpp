#include "engine/core/random.h"

#include <cmath>

namespace engine {

Random::Random() {
  std::random_device device;
  SetSeed((uint64_t(device()) << 32) ^ device());
}

void Random::SetSeed(uint64_t seed) {
  seed_ = seed;
  engine_.seed(seed);
}

float Random::Float(float min, float max) {
  if (!(max > min)) return min;
  // 24 random bits fill a float's mantissa exactly; the standard distributions differ between libraries.
  float unit = static_cast<float>(engine_() >> 40) * (1.0f / 16777216.0f);
  float v = min + (max - min) * unit;
  // Rounding can land on max when the range is wide; keep the promise of a half-open range.
  return v < max ? v : std::nextafter(max, min);
}

int Random::Int(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do {
    r = engine_();
  } while (r >= limit);
  return static_cast<int>(int64_t(min) + int64_t(r % span));
}

}  // namespace engine
