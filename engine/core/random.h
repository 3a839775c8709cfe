// The engine's one source of random numbers, a runtime service (`Runtime::Current().Get<Random>()`).
// Every random choice goes through it, so a test that sets the seed pins them all. The sequence for a
// seed is the same on every platform and standard library.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  // Seeded from the system's entropy; `Seed()` tells which seed that was.
  Random();

  void SetSeed(uint64_t seed);
  uint64_t Seed() const { return seed_; }

  // Uniform in [min, max); min when the range is empty.
  float Float(float min, float max);
  // Uniform over the integers in [min, maxExclusive); min when the range is empty.
  int Int(int min, int maxExclusive);

 private:
  uint64_t seed_ = 0;
  std::mt19937_64 engine_;
};

}  // namespace engine
