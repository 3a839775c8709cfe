/*
 * Converts between seconds and beats along a chart's tempo map. Each conversion finds the shift in
 * force at the given moment and counts from that shift's own beat and second, so earlier shifts
 * need not be summed. The range forms convert both ends and subtract. A chart without shifts is
 * treated as one constant tempo.
 */
#include "gameplay/chart/chart_time.h"

#include <cstddef>

namespace qylvane::InLevel {

namespace {

// The last shift whose key is at most t, or the first shift when none is. Requires at least one shift.
template <class Key>
size_t ShiftAt(const std::vector<KeyPoint>& shifts, double t, Key key) {
  // The scan stops at the first key past t, so the shifts must be in ascending order of the key
  // used.
  size_t i = 0;
  while (i < shifts.size() && static_cast<double>(key(shifts[i])) <= t) ++i;
  // A moment before the first shift uses that shift, extending its tempo backwards.
  return i == 0 ? 0 : i - 1;
}

// From shift k, the furthest shift whose key is at most t, walking forward only.
template <class Key>
size_t ShiftForwardTo(const std::vector<KeyPoint>& shifts, size_t k, double t, Key key) {
  while (k + 1 < shifts.size() && static_cast<double>(key(shifts[k + 1])) <= t) ++k;
  return k;
}

// In the tempo map floorPosition holds the shift's start in seconds, not a distance.
float Second(const KeyPoint& s) { return s.floorPosition; }
float Beat(const KeyPoint& s) { return s.time; }

// At bPM 120, a shift at beat 8 and second 4 with multiplier 2 turns t = 5 into 1 * 2 * 120 / 60 +
// 8 = 12 beats.
double BeatsAt(const KeyPoint& s, double bpm, double t) {
  return (t - s.floorPosition) * static_cast<double>(s.value) * bpm / 60.0 + s.time;
}

// The inverse of BeatsAt: beat 12 in the same shift gives 4 / 2 / 120 * 60 + 4 = 5 seconds. The
// multiplier and bpm must not be 0, which Chart::Fault ensures for a chart that was read.
double SecondsAt(const KeyPoint& s, double bpm, double b) {
  return (b - s.time) / static_cast<double>(s.value) / bpm * 60.0 + s.floorPosition;
}

}  // namespace

float ChartTime::RealTimeToChartTime(const Chart& chart, double thisRealTime) {
  const double bpm = chart.bPM;
  const auto& shifts = chart.bpmShifts;
  if (shifts.empty()) return static_cast<float>(bpm * thisRealTime / 60.0);
  return static_cast<float>(BeatsAt(shifts[ShiftAt(shifts, thisRealTime, Second)], bpm, thisRealTime));
}

float ChartTime::ChartTimeToRealTime(const Chart& chart, double thisNowTime) {
  const double bpm = chart.bPM;
  const auto& shifts = chart.bpmShifts;
  if (shifts.empty()) return static_cast<float>(thisNowTime * 60.0 / bpm);
  return static_cast<float>(SecondsAt(shifts[ShiftAt(shifts, thisNowTime, Beat)], bpm, thisNowTime));
}

float ChartTime::RealTimeRangeToChartTime(const Chart& chart, double startTime, double endTime) {
  const double bpm = chart.bPM;
  const auto& shifts = chart.bpmShifts;
  if (shifts.empty()) return static_cast<float>((endTime - startTime) * bpm / 60.0);
  size_t k = ShiftAt(shifts, startTime, Second);
  size_t j = ShiftForwardTo(shifts, k, endTime, Second);
  // The difference is taken in double and narrowed once, which keeps short ranges late in a song
  // more exact than subtracting two floats.
  return static_cast<float>(BeatsAt(shifts[j], bpm, endTime) - BeatsAt(shifts[k], bpm, startTime));
}

float ChartTime::ChartTimeRageToRealTime(const Chart& chart, double startTime, double endTime) {
  const double bpm = chart.bPM;
  const auto& shifts = chart.bpmShifts;
  if (shifts.empty()) return static_cast<float>((endTime - startTime) * 60.0 / bpm);
  size_t k = ShiftAt(shifts, startTime, Beat);
  size_t j = ShiftForwardTo(shifts, k, endTime, Beat);
  const KeyPoint& end = shifts[j];
  // Multiplies by 60 before dividing by bpm, the reverse of SecondsAt, so calling SecondsAt here
  // instead could change the last bits of the result.
  double endSeconds = (endTime - end.time) / static_cast<double>(end.value) * 60.0 / bpm + end.floorPosition;
  return static_cast<float>(endSeconds - SecondsAt(shifts[k], bpm, startTime));
}

}  // namespace qylvane::InLevel
