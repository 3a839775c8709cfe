// The chart rules the pack's charts must meet, written from the chart format on their own (not from
// the generator), so that a fault in the generator cannot hide in a shared helper.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace qylvane::content::testing {

using nlohmann::json;

// The loaders' validity rule plus the rejections the level player relies on.
inline std::vector<std::string> ChartProblems(const std::string& text) {
  std::vector<std::string> problems;
  if (text.size() < 3) return {"text shorter than 3 characters"};
  const json chart = json::parse(text, nullptr, false);
  if (chart.is_discarded() || !chart.is_object()) return {"not a JSON object"};
  if (!chart.contains("bPM") || !chart["bPM"].is_number() || chart["bPM"].get<double>() < 1) {
    problems.push_back("bPM below 1");
  }
  auto easeOk = [](const json& key) {
    const int ease = key.value("easeType", 0);
    return ease >= 0 && ease <= 18;
  };
  for (const json& shift : chart.value("bpmShifts", json::array())) {
    if (shift.value("value", 0.0) == 0) problems.push_back("tempo value 0");
    if (!easeOk(shift)) problems.push_back("easeType out of range in bpmShifts");
  }
  const json canvases = chart.value("canvasMoves", json::array());
  const int canvasCount = static_cast<int>(canvases.size());
  for (const json& canvas : canvases) {
    if (canvas.value("xPositionKeyPoints", json::array()).empty() ||
        canvas.value("speedKeyPoints", json::array()).empty()) {
      problems.push_back("a canvas move without keys");
    }
    for (const char* list : {"xPositionKeyPoints", "speedKeyPoints"}) {
      for (const json& key : canvas.value(list, json::array())) {
        if (!easeOk(key)) problems.push_back(std::string("easeType out of range in ") + list);
      }
    }
  }
  const json camera = chart.value("cameraMove", json::object());
  if (camera.value("xPositionKeyPoints", json::array()).empty()) problems.push_back("camera without x keys");
  for (const char* list : {"xPositionKeyPoints", "scaleKeyPoints"}) {
    for (const json& key : camera.value(list, json::array())) {
      if (!easeOk(key)) problems.push_back(std::string("easeType out of range in camera ") + list);
    }
  }
  for (const json& line : chart.value("lines", json::array())) {
    for (const json& point : line.value("linePoints", json::array())) {
      const int c = point.value("canvasIndex", 0);
      if (c < 0 || c >= canvasCount) problems.push_back("a line point names no canvas");
      if (!easeOk(point)) problems.push_back("easeType out of range in a line point");
    }
    for (const json& note : line.value("notes", json::array())) {
      const int type = note.value("type", 0);
      if (type < 0 || type > 2) problems.push_back("note type outside 0..2");
      const json info = note.value("otherInformations", json::array());
      if (type == 2) {
        if (info.size() != 3) {
          problems.push_back("hold without its three otherInformations");
        } else {
          const int c = static_cast<int>(info[1].get<double>() + 0.5);
          if (c < 0 || c >= canvasCount) problems.push_back("a hold end names no canvas");
        }
      }
    }
  }
  return problems;
}

// The level clock's conversion of a beat to a song second (the last shift at or before the beat).
inline double ChartTimeToRealTime(const json& chart, double beat) {
  const double bpm = chart["bPM"].get<double>();
  const json& shifts = chart["bpmShifts"];
  if (shifts.empty()) return beat * 60 / bpm;
  size_t k = 0;
  while (k + 1 < shifts.size() && shifts[k + 1]["time"].get<double>() <= beat) ++k;
  return (beat - shifts[k]["time"].get<double>()) / shifts[k]["value"].get<double>() / bpm * 60 +
         shifts[k]["floorPosition"].get<double>();
}

// Seconds between two beats, walking forward from the start's shift.
inline double ChartTimeRangeToRealTime(const json& chart, double start, double end) {
  const double bpm = chart["bPM"].get<double>();
  const json& shifts = chart["bpmShifts"];
  if (shifts.empty()) return (end - start) * 60 / bpm;
  size_t k = 0;
  while (k + 1 < shifts.size() && shifts[k + 1]["time"].get<double>() <= start) ++k;
  size_t j = k;
  while (j + 1 < shifts.size() && shifts[j + 1]["time"].get<double>() <= end) ++j;
  auto at = [&](size_t i, double b) {
    return (b - shifts[i]["time"].get<double>()) / shifts[i]["value"].get<double>() * 60 / bpm +
           shifts[i]["floorPosition"].get<double>();
  };
  return at(j, end) - at(k, start);
}

// The canvas's floor position at a beat: the last speed key before it (key 0 when none is).
inline double CanvasFloorAt(const json& chart, int canvas, double beat) {
  const json& keys = chart["canvasMoves"][canvas]["speedKeyPoints"];
  size_t k = 0;
  for (size_t i = keys.size(); i-- > 0;) {
    if (keys[i]["time"].get<double>() < beat) {
      k = i;
      break;
    }
  }
  return keys[k]["floorPosition"].get<double>() +
         ChartTimeRangeToRealTime(chart, keys[k]["time"].get<double>(), beat) * keys[k]["value"].get<double>();
}

// The canvas of the segment the level builder puts a note on, or -1 when it places the note nowhere.
inline int NoteCanvas(const json& line, double beat) {
  const json& points = line["linePoints"];
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    const bool last = k + 2 == points.size();
    if (beat >= points[k]["time"].get<double>() && (beat < points[k + 1]["time"].get<double>() || last)) {
      return points[k]["canvasIndex"].get<int>();
    }
  }
  return -1;
}

}  // namespace qylvane::content::testing
