/*
 * Loads a chart from text and refuses one the level player could not run. Both Read overloads end
 * in the same path: a length check, the JSON reader, then Fault, which walks the whole chart and
 * returns the first problem with its place in the lists. Mirror works on a loaded chart and
 * changes nothing but x values.
 */
#include "gameplay/chart/chart.h"

#include <cmath>

#include "engine/text/json_reader.h"

namespace qylvane::InLevel {

namespace {

// The fault messages spell this bound out as "0..18", so they have to change along with it.
constexpr int kLastEase = 18;

bool IsEase(int32_t easeType) { return easeType >= 0 && easeType <= kLastEase; }

std::string At(std::string_view list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

std::optional<std::string> EaseFault(const std::vector<KeyPoint>& keys, const std::string& where) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!IsEase(keys[i].easeType)) {
      return At(where, i) + ": easeType " + std::to_string(keys[i].easeType) + " is not 0..18";
    }
  }
  return std::nullopt;
}

}  // namespace

void Chart::Mirror() {
  for (Line& line : lines) {
    for (LinePoint& point : line.linePoints) point.xPosition = -point.xPosition;
  }
  for (CanvasMove& canvas : canvasMoves) {
    for (KeyPoint& key : canvas.xPositionKeyPoints) key.value = -key.value;
  }
  for (KeyPoint& key : cameraMove.xPositionKeyPoints) key.value = -key.value;
}

engine::Result<Chart> Chart::Read(std::string_view text) {
  engine::JsonReader reader;
  return Read(text, reader);
}

engine::Result<Chart> Chart::Read(std::string_view text, engine::JsonReader& reader) {
  if (text.size() < 3) return engine::Error("chart text is missing or too short");
  auto chart = reader.Read<Chart>(text);
  // A failed read is passed on with the reader's own error; Fault needs a chart to look at, so it
  // may run only after this check.
  if (!chart.ok()) return chart;
  if (auto fault = chart->Fault()) return engine::Error(*fault);
  return chart;
}

std::optional<std::string> Chart::Fault() const {
  // Written as a negated comparison so that a NaN tempo is refused too.
  if (!(bPM >= 1.0f)) return "bPM " + std::to_string(bPM) + " is below 1";
  for (size_t i = 0; i < bpmShifts.size(); ++i) {
    // Converting beats to seconds in ChartTime divides by this multiplier.
    if (bpmShifts[i].value == 0.0f) return At("bpmShifts", i) + ": tempo value is 0";
  }

  // Line points name a canvas by its id; the level player also uses the same number as a position in the
  // canvas list, so it must be both.
  auto namesCanvas = [&](int32_t canvasIndex) {
    // With two canvases whose ids are 0 and 2, index 1 is in range but matches no id, and index 2
    // matches an id but is out of range; both are refused.
    if (canvasIndex < 0 || static_cast<size_t>(canvasIndex) >= canvasMoves.size()) return false;
    for (const CanvasMove& canvas : canvasMoves) {
      if (canvas.index == canvasIndex) return true;
    }
    return false;
  };

  for (size_t c = 0; c < canvasMoves.size(); ++c) {
    const CanvasMove& canvas = canvasMoves[c];
    if (canvas.xPositionKeyPoints.empty()) return At("canvasMoves", c) + ": no xPositionKeyPoints";
    // Speed keys only have to exist; unlike the x keys, their easeType is not checked.
    if (canvas.speedKeyPoints.empty()) return At("canvasMoves", c) + ": no speedKeyPoints";
    if (auto fault = EaseFault(canvas.xPositionKeyPoints, At("canvasMoves", c) + ".xPositionKeyPoints")) return fault;
  }
  if (cameraMove.xPositionKeyPoints.empty()) return std::string("cameraMove: no xPositionKeyPoints");
  if (auto fault = EaseFault(cameraMove.xPositionKeyPoints, "cameraMove.xPositionKeyPoints")) return fault;
  // An empty scale list passes, since the camera then leaves its scale alone; an empty x list was
  // refused above.
  if (auto fault = EaseFault(cameraMove.scaleKeyPoints, "cameraMove.scaleKeyPoints")) return fault;

  // Places are spelt out only once a fault is found; charts are checked on every load.
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    for (size_t p = 0; p < line.linePoints.size(); ++p) {
      const LinePoint& point = line.linePoints[p];
      // A lambda, so that the place's text is built only when a fault is returned and not for
      // every point.
      auto where = [&] { return At(At("lines", l) + ".linePoints", p); };
      if (!IsEase(point.easeType)) return where() + ": easeType " + std::to_string(point.easeType) + " is not 0..18";
      if (!namesCanvas(point.canvasIndex)) {
        return where() + ": canvasIndex " + std::to_string(point.canvasIndex) + " names no canvas";
      }
    }
    for (size_t n = 0; n < line.notes.size(); ++n) {
      const Note& note = line.notes[n];
      auto where = [&] { return At(At("lines", l) + ".notes", n); };
      if (note.type < Note::kTap || note.type > Note::kHold) {
        return where() + ": type " + std::to_string(note.type) + " is not 0..2";
      }
      // The remaining checks read the extra values that only holds need: [0] end time, [1] end
      // canvas, [2] end floor position.
      if (note.type != Note::kHold) continue;
      if (note.otherInformations.size() < 3) return where() + ": hold without end time, canvas and floor position";
      // The builder rounds the end canvas by adding 0.5 and truncating; checked on the float first so
      // that no out-of-range value is ever converted.
      float rounded = std::trunc(note.otherInformations[1] + 0.5f);
      // With two canvases, an end canvas of 1.4 becomes 1 and passes, while 1.5 becomes 2 and is
      // refused. NaN fails both comparisons, so the negation refuses it as well.
      if (!(rounded >= 0.0f && rounded < static_cast<float>(canvasMoves.size()))) {
        return where() + ": hold end names no canvas";
      }
    }
  }
  return std::nullopt;
}

}  // namespace qylvane::InLevel
