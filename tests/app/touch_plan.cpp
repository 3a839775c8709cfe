// Writes a touch script for the play command's tests from a chart's note times: every tap and hold is
// touched exactly on its time (holds kept down until just past their end), a finger resting from before
// the first note to after the last catches the drags, and the chosen taps are left alone, so they are
// missed. Only taps with room around them can be left alone, so that no other touch is matched to them.
//
//   touch_plan CHART OUT ROOMY_TAP_INDEX...   (the indices count the roomy taps in time order)
//
// Prints the times of the taps left alone.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/chart/chart.h"
#include "gameplay/chart/chart_time.h"

namespace {

using qylvane::InLevel::Chart;
using qylvane::InLevel::ChartTime;
using qylvane::InLevel::Note;

// A tap with no other note this close on either side can be missed without disturbing its neighbours.
constexpr double kRoom = 0.3;

struct Timed {
  int type;
  double time;
  double end;
};

struct Event {
  double t;
  int finger;
  const char* phase;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: touch_plan CHART OUT ROOMY_TAP_INDEX...\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto read = Chart::Read(text);
  if (!read.ok()) {
    std::fprintf(stderr, "touch_plan: %s: %s\n", argv[1], read.error().c_str());
    return 1;
  }
  const Chart chart = std::move(read).value();
  std::set<int> leave;
  for (int i = 3; i < argc; ++i) leave.insert(std::atoi(argv[i]));

  std::vector<Timed> notes;
  for (const auto& line : chart.lines) {
    for (const Note& n : line.notes) {
      const double end = n.type == Note::kHold ? ChartTime::ChartTimeToRealTime(chart, n.otherInformations[0]) : 0.0;
      notes.push_back({n.type, ChartTime::ChartTimeToRealTime(chart, n.time), end});
    }
  }
  std::stable_sort(notes.begin(), notes.end(), [](const Timed& a, const Timed& b) { return a.time < b.time; });
  if (notes.empty()) {
    std::fprintf(stderr, "touch_plan: the chart has no notes\n");
    return 1;
  }

  std::vector<Event> events;
  double last = 0;
  for (const Timed& n : notes) last = std::max({last, n.time, n.end});
  events.push_back({std::min(0.5, notes.front().time - 0.5), 1, "began"});
  events.push_back({last + 1.0, 1, "ended"});
  int roomy = 0;
  int finger = 2;
  for (size_t i = 0; i < notes.size(); ++i) {
    const Timed& n = notes[i];
    if (n.type == Note::kDrag) continue;
    const double before = i > 0 ? n.time - notes[i - 1].time : 10.0;
    const double after = i + 1 < notes.size() ? notes[i + 1].time - n.time : 10.0;
    if (n.type == Note::kTap && before > kRoom && after > kRoom && leave.count(roomy++)) {
      std::printf("left alone: tap at %.6f s\n", n.time);
      continue;
    }
    events.push_back({n.time, finger, "began"});
    events.push_back({n.type == Note::kHold ? n.end + 0.03 : n.time + 0.03, finger, "ended"});
    ++finger;
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });

  std::ostringstream out;
  out.precision(17);
  out << "[";
  for (size_t i = 0; i < events.size(); ++i) {
    out << (i ? ",\n" : "\n") << "{\"t\":" << events[i].t << ",\"finger\":" << events[i].finger << ",\"phase\":\""
        << events[i].phase << "\",\"x\":540,\"y\":600}";
  }
  out << "\n]\n";
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file) {
    std::fprintf(stderr, "touch_plan: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
