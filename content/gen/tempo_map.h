// The beat/second map of one chart: a base tempo and its BPM shifts, with the song second at which each
// shift starts derived here so that the stored chart and the synthesised song use the same clock.
#pragma once

#include <cstddef>
#include <vector>

namespace qylvane::content {

struct TempoShift {
  double beat = 0;        // where the shift starts, in beats
  double multiplier = 1;  // the tempo is the base BPM times this
  double second = 0;      // derived: song time at which the shift starts
};

class TempoMap {
 public:
  // Shifts are given in beat order; the first is moved to beat 0 when missing there. Seconds are
  // chained from beat 0 = second 0.
  TempoMap(double bpm, std::vector<TempoShift> shifts);

  double Bpm() const { return bpm_; }
  const std::vector<TempoShift>& Shifts() const { return shifts_; }

  // The level clock's conversions: the last shift at or before the argument (the first when none is).
  double BeatToSecond(double beat) const;
  double SecondToBeat(double second) const;
  // The tempo in beats per minute at a beat.
  double BpmAt(double beat) const;

 private:
  double bpm_;
  std::vector<TempoShift> shifts_;
};

}  // namespace qylvane::content
