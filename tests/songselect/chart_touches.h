// The scripted fingers of a played chart, shared by the tests that play a level through a screen:
// every tap and hold touched on its time (a hold kept down to its end) but the first tap, which is
// left alone, and one finger resting from before the first note to after the last for the drags.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/input/scripted_input_source.h"
#include "gameplay/chart/chart.h"
#include "gameplay/chart/chart_time.h"

namespace qylvane::testing {

inline std::vector<engine::ScriptedTouchEvent> TouchAllButOneNote(const InLevel::Chart& chart) {
  using InLevel::ChartTime;
  using InLevel::Note;
  std::vector<engine::ScriptedTouchEvent> events;
  double first = 1e9;
  double last = 0;
  int finger = 2;
  bool leftOne = false;
  for (const auto& line : chart.lines) {
    for (const Note& note : line.notes) {
      const double at = ChartTime::ChartTimeToRealTime(chart, note.time);
      const double end =
          note.type == Note::kHold ? ChartTime::ChartTimeToRealTime(chart, note.otherInformations[0]) : at;
      first = std::min(first, at);
      last = std::max(last, end);
      if (note.type == Note::kDrag) continue;
      if (note.type == Note::kTap && !leftOne) {
        leftOne = true;
        continue;
      }
      events.push_back({at, finger, engine::TouchPhase::Began, 540, 600});
      events.push_back({end + 0.03, finger, engine::TouchPhase::Ended, 540, 600});
      ++finger;
    }
  }
  events.push_back({std::max(0.0, first - 0.5), 1, engine::TouchPhase::Began, 540, 900});
  events.push_back({last + 1.0, 1, engine::TouchPhase::Ended, 540, 900});
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
  return events;
}

}  // namespace qylvane::testing
