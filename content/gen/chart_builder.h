// Turns a level's layout and one difficulty's note pattern into chart JSON, computing every floor
// position from the tempo map and the canvas speeds so that each note reaches its judge line on time.
#pragma once

#include <nlohmann/json.hpp>

#include "content/gen/level_source.h"

namespace qylvane::content {

// The floor position of one canvas over chart time: the scroll speed of the last speed key before a
// beat, in floor units per second of song time, accumulated from beat 0.
class CanvasFloor {
 public:
  CanvasFloor(const TempoMap& tempo, const std::vector<ValueKey>& speedKeys);
  double At(double beat) const;
  // The floor position at each speed key, in key order.
  const std::vector<double>& KeyFloors() const { return keyFloors_; }

 private:
  const TempoMap& tempo_;
  std::vector<ValueKey> keys_;
  std::vector<double> keyFloors_;
};

struct BuiltNote {
  int line = 0;
  int type = 0;  // 0 tap, 1 drag, 2 hold
  double beat = 0;
  double endBeat = 0;  // holds only
};

// The notes a pattern places, in time order.
std::vector<BuiltNote> PlaceNotes(const LevelSource& level, const ChartSource& chart);

nlohmann::ordered_json BuildChart(const LevelSource& level, const ChartSource& chart);

// Values as they are stored: rounded to 1e-6 so that the text stays short and stable.
double Stored(double value);

}  // namespace qylvane::content
