// Dense, deterministic charts of a chosen note count for the benchmarks: several lines on three
// canvases (one line hopping between them), taps, drags and holds, tempo shifts, eased canvas and camera
// motion, colour keys and stretches of challenge time (one early, from 10.4 s to 16 s of song). The note
// density is fixed, so a longer chart has more notes in total but not more on screen. Floor positions
// are computed as an authoring tool would.
#pragma once

#include <string>

#include "gameplay/chart/chart.h"

namespace qylvane::bench {

class SyntheticChart {
 public:
  // Notes per second of song time, spread over all lines.
  static constexpr float kNotesPerSecond = 10.0f;

  static InLevel::Chart Make(int noteCount);
  // A song long enough for the chart's notes and its holds' ends, in seconds.
  static double SongSeconds(int noteCount) { return noteCount / kNotesPerSecond + 5.0; }
  // The same chart as the JSON text a chart asset holds.
  static std::string Text(int noteCount);
};

}  // namespace qylvane::bench
