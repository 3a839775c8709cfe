// One difficulty of one song as the level player plays it: tempo map, colour themes, challenge time,
// canvases, camera and lines with their notes. Read from the chart text asset; the game never writes
// charts (the writer serves tools and tests).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/text/json_field.h"
#include "gameplay/chart/camera_move.h"
#include "gameplay/chart/canvas_move.h"
#include "gameplay/chart/challenge_time.h"
#include "gameplay/chart/key_point.h"
#include "gameplay/chart/line.h"
#include "gameplay/chart/theme.h"

namespace engine {
class JsonReader;
}

namespace qylvane::InLevel {

struct Chart {
  int32_t fileVersion = 0;
  std::string songsName;
  // [0] the normal theme, [k + 1] the theme of challenge time k.
  std::vector<Theme> themes{Theme{}, Theme{}};
  std::vector<ChallengeTime> challengeTimes{ChallengeTime{}};
  // Base tempo in beats per minute.
  float bPM = 0.0f;
  // Tempo map: time = beat where a shift starts, value = tempo multiplier, floorPosition = its second.
  std::vector<KeyPoint> bpmShifts{KeyPoint{0.0f, 1.0f, 0, 0.0f}};
  float offset = 0.0f;
  std::vector<Line> lines;
  std::vector<CanvasMove> canvasMoves{CanvasMove{}};
  CameraMove cameraMove;

  // Mirrors left to right in place: every line point's x and every canvas and camera x key's value are
  // negated. Applying it twice restores the chart.
  void Mirror();

  // The validity rule both loaders apply: the text holds at least 3 characters, reads as a chart, has a
  // bPM of at least 1, and holds nothing that would send the level player outside its lists or divide
  // by zero (see Fault). Any failure is one error result.
  static engine::Result<Chart> Read(std::string_view text);
  static engine::Result<Chart> Read(std::string_view text, engine::JsonReader& reader);

  // The first reason this chart cannot be played, or nullopt: bPM below 1; a tempo multiplier of 0; a
  // note type outside 0..2; a hold without end time, end canvas and end floor; a line point or hold end
  // naming no canvas; a canvas without x or speed keys, a camera without x keys; a used easing curve
  // outside 0..18.
  std::optional<std::string> Fault() const;

  bool operator==(const Chart&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("fileVersion", &Chart::fileVersion),
                             engine::Field("songsName", &Chart::songsName), engine::Field("themes", &Chart::themes),
                             engine::Field("challengeTimes", &Chart::challengeTimes), engine::Field("bPM", &Chart::bPM),
                             engine::Field("bpmShifts", &Chart::bpmShifts), engine::Field("offset", &Chart::offset),
                             engine::Field("lines", &Chart::lines), engine::Field("canvasMoves", &Chart::canvasMoves),
                             engine::Field("cameraMove", &Chart::cameraMove));
  }
};

}  // namespace qylvane::InLevel
