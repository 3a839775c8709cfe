/*
 * Builds the chart JSON from a level layout and one note pattern. BuildChart makes a CanvasFloor
 * per canvas and has PlaceNotes turn the pattern into timed notes; each line then gets its points
 * and its own notes, with floor positions looked up on the canvas that carries them. Canvas
 * numbers index the floors directly and a line's lists are cycled by modulo, so the level must
 * meet the conditions that ParseLevelSource checks.
 */
#include "content/gen/chart_builder.h"

#include <algorithm>
#include <cmath>

namespace qylvane::content {
namespace {

using nlohmann::ordered_json;

ordered_json Color(const Rgba& c) { return {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }

ordered_json Key(double time, double value, int ease, double floor) {
  return {{"time", Stored(time)}, {"value", Stored(value)}, {"easeType", ease}, {"floorPosition", Stored(floor)}};
}

ordered_json EasedKeys(const std::vector<ValueKey>& keys) {
  ordered_json out = ordered_json::array();
  for (const ValueKey& k : keys) out.push_back(Key(k.beat, k.value, k.ease, 0));
  return out;
}

ordered_json ColorKeys(const std::vector<ColorKeySource>& keys) {
  ordered_json out = ordered_json::array();
  for (const ColorKeySource& k : keys) {
    out.push_back({{"startColor", Color(k.start)}, {"endColor", Color(k.end)}, {"time", Stored(k.beat)}});
  }
  return out;
}

struct LinePointAt {
  double beat;
  int canvas;
};

std::vector<LinePointAt> LinePoints(const LineSource& line) {
  std::vector<LinePointAt> points;
  // Both ends count: beats 0 to 16 every 4 give 4 + 1 = 5 points. The 1e-9 saves the last point
  // when rounding leaves the quotient just short of a whole number, as 0.3 / 0.1 does.
  const int count = static_cast<int>(std::floor((line.toBeat - line.fromBeat) / line.every + 1e-9)) + 1;
  for (int i = 0; i < count; ++i) {
    points.push_back({line.fromBeat + i * line.every, line.canvases[i % line.canvases.size()]});
  }
  return points;
}

// The canvas that carries a note: that of the start point of the segment the builder puts it on
// (the segment whose start is at or before the note and whose end is after it, else the last one).
int NoteCanvas(const std::vector<LinePointAt>& points, double beat) {
  // The last point starts no segment, so k stops one before it. With points at beats 0, 4 and 8, a
  // note at 4 gets point 1, and so does one at 9; a single point gives point 0.
  size_t k = 0;
  while (k + 2 < points.size() && points[k + 1].beat <= beat) ++k;
  return points[k].canvas;
}

}  // namespace

double Stored(double value) {
  const double r = std::round(value * 1e6) / 1e6;
  return r == 0 ? 0.0 : r;  // no "-0.0" in the text
}

// Keeps a reference to the tempo map, which must outlive this object, but its own copy of the
// keys. At least one key is required, since At falls back to key 0.
CanvasFloor::CanvasFloor(const TempoMap& tempo, const std::vector<ValueKey>& speedKeys)
    : tempo_(tempo), keys_(speedKeys) {
  double floor = 0;
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (i > 0) {
      // Each stretch runs at the speed of the key that opens it: speed 2 from second 0 to a key at
      // second 3 adds 6.
      floor += (tempo_.BeatToSecond(keys_[i].beat) - tempo_.BeatToSecond(keys_[i - 1].beat)) * keys_[i - 1].value;
    } else {
      // The first key extrapolates back to beat 0 so that floor 0 is beat 0.
      floor = tempo_.BeatToSecond(keys_[0].beat) * keys_[0].value;
    }
    keyFloors_.push_back(floor);
  }
}

// Finds the last key strictly before the beat and goes on from its floor at its speed: floor 6 and
// speed 4 at second 3 give 6 + 2 * 4 = 14 at second 5. On a later key's own beat the stretch
// before it leads to the same floor. A beat at or before the first key uses key 0, extending its
// speed backwards.
double CanvasFloor::At(double beat) const {
  size_t k = 0;
  for (size_t i = keys_.size(); i-- > 0;) {
    if (keys_[i].beat < beat) {
      k = i;
      break;
    }
  }
  return keyFloors_[k] + (tempo_.BeatToSecond(beat) - tempo_.BeatToSecond(keys_[k].beat)) * keys_[k].value;
}

// Repeats the pattern until a step reaches lastNoteBeat, which is the only way out, so it needs a
// positive step and at least one character that is not blank.
std::vector<BuiltNote> PlaceNotes(const LevelSource& level, const ChartSource& chart) {
  std::vector<BuiltNote> notes;
  int step = 0;
  while (true) {
    for (char c : chart.pattern) {
      if (c == ' ' || c == '\n') continue;
      // Multiplied from the step count rather than summed, so rounding errors do not pile up along
      // the song.
      const double beat = level.firstNoteBeat + step * chart.step;
      if (beat >= level.lastNoteBeat) return notes;
      // Counted before the character is looked up, so rests and unknown characters take up their
      // time too.
      ++step;
      const std::string kinds = "TDHtdhXYZ";
      const size_t at = kinds.find(c);
      if (at == std::string::npos) continue;
      BuiltNote n;
      n.line = static_cast<int>(at / 3);
      n.type = static_cast<int>(at % 3);
      n.beat = beat;
      n.endBeat = n.type == 2 ? beat + chart.holdBeats : 0;
      // A note for a line that the level lacks is dropped, though its step stays spent.
      if (n.line < static_cast<int>(level.lines.size())) notes.push_back(n);
    }
  }
}

ordered_json BuildChart(const LevelSource& level, const ChartSource& chart) {
  // The floors below refer to this map, so it is declared before them and lives longer.
  const TempoMap tempo = level.Tempo();
  std::vector<CanvasFloor> floors;
  for (const CanvasSource& c : level.canvases) floors.emplace_back(tempo, c.speed);

  ordered_json j;
  j["fileVersion"] = 1;
  j["songsName"] = level.title;
  ordered_json themes = ordered_json::array();
  for (const std::vector<Rgba>& t : level.themes) {
    ordered_json colors = ordered_json::array();
    for (const Rgba& c : t) colors.push_back(Color(c));
    themes.push_back({{"colorsList", colors}});
  }
  j["themes"] = themes;
  ordered_json challenge = ordered_json::array();
  for (const ChallengeSource& c : level.challengeTimes) {
    challenge.push_back(
        {{"checkPoint", 0}, {"start", Stored(c.start)}, {"end", Stored(c.end)}, {"transTime", Stored(c.transTime)}});
  }
  j["challengeTimes"] = challenge;
  j["bPM"] = Stored(level.bpm);
  ordered_json shifts = ordered_json::array();
  // For a tempo shift the floorPosition field carries its time in seconds, not a scroll distance.
  for (const TempoShift& s : tempo.Shifts()) shifts.push_back(Key(s.beat, s.multiplier, 0, s.second));
  j["bpmShifts"] = shifts;
  j["offset"] = 0;

  std::vector<BuiltNote> placed = PlaceNotes(level, chart);
  ordered_json lines = ordered_json::array();
  for (size_t li = 0; li < level.lines.size(); ++li) {
    const LineSource& src = level.lines[li];
    const std::vector<LinePointAt> points = LinePoints(src);
    ordered_json linePoints = ordered_json::array();
    for (size_t i = 0; i < points.size(); ++i) {
      linePoints.push_back({{"time", Stored(points[i].beat)},
                            {"xPosition", Stored(src.xs[i % src.xs.size()])},
                            {"color", Color(src.color)},
                            {"easeType", src.eases[i % src.eases.size()]},
                            {"canvasIndex", points[i].canvas},
                            {"floorPosition", Stored(floors[points[i].canvas].At(points[i].beat))}});
    }
    ordered_json notes = ordered_json::array();
    for (const BuiltNote& n : placed) {
      if (n.line != static_cast<int>(li)) continue;
      const int canvas = NoteCanvas(points, n.beat);
      ordered_json other = ordered_json::array();
      if (n.type == 2) {
        // A hold's end is measured on the canvas that carries its start, so both floors belong to
        // the same scroll.
        other = {Stored(n.endBeat), canvas, Stored(floors[canvas].At(n.endBeat))};
      }
      notes.push_back({{"type", n.type},
                       {"time", Stored(n.beat)},
                       {"floorPosition", Stored(floors[canvas].At(n.beat))},
                       {"otherInformations", other}});
    }
    lines.push_back({{"linePoints", linePoints},
                     {"notes", notes},
                     {"judgeRingColor", ColorKeys(src.ringColor)},
                     {"lineColor", ColorKeys(src.lineColor)}});
  }
  j["lines"] = lines;

  ordered_json canvases = ordered_json::array();
  for (size_t ci = 0; ci < level.canvases.size(); ++ci) {
    const CanvasSource& c = level.canvases[ci];
    ordered_json speed = ordered_json::array();
    for (size_t k = 0; k < c.speed.size(); ++k) {
      speed.push_back(Key(c.speed[k].beat, c.speed[k].value, 0, floors[ci].KeyFloors()[k]));
    }
    canvases.push_back(
        {{"index", static_cast<int>(ci)}, {"xPositionKeyPoints", EasedKeys(c.x)}, {"speedKeyPoints", speed}});
  }
  j["canvasMoves"] = canvases;
  j["cameraMove"] = {{"scaleKeyPoints", EasedKeys(level.cameraScale)},
                     {"xPositionKeyPoints", EasedKeys(level.cameraX)}};
  return j;
}

}  // namespace qylvane::content
