/*
 * Converts between beats and seconds by finding the shift in force and going on from its start at
 * its own tempo. The constructor fixes the start seconds once, and the lookups rely on them and on
 * the beat order.
 */
#include "content/gen/tempo_map.h"

namespace qylvane::content {

TempoMap::TempoMap(double bpm, std::vector<TempoShift> shifts) : bpm_(bpm), shifts_(std::move(shifts)) {
  if (shifts_.empty() || shifts_.front().beat > 0) shifts_.insert(shifts_.begin(), TempoShift{0, 1, 0});
  shifts_.front().second = 0;
  for (std::size_t k = 1; k < shifts_.size(); ++k) {
    const TempoShift& prev = shifts_[k - 1];
    // At 120 BPM a shift at beat 8 starts at second 4; with multiplier 2, beat 12 is then at
    // second 5.
    shifts_[k].second = prev.second + (shifts_[k].beat - prev.beat) * 60.0 / (bpm_ * prev.multiplier);
  }
}

double TempoMap::BeatToSecond(double beat) const {
  std::size_t k = 0;
  while (k + 1 < shifts_.size() && shifts_[k + 1].beat <= beat) ++k;
  const TempoShift& s = shifts_[k];
  return (beat - s.beat) / s.multiplier / bpm_ * 60.0 + s.second;
}

double TempoMap::SecondToBeat(double second) const {
  std::size_t k = 0;
  while (k + 1 < shifts_.size() && shifts_[k + 1].second <= second) ++k;
  const TempoShift& s = shifts_[k];
  return (second - s.second) * s.multiplier * bpm_ / 60.0 + s.beat;
}

double TempoMap::BpmAt(double beat) const {
  std::size_t k = 0;
  while (k + 1 < shifts_.size() && shifts_[k + 1].beat <= beat) ++k;
  return bpm_ * shifts_[k].multiplier;
}

}  // namespace qylvane::content
