// The authored description of one demo level (song, picture, chart layout and note patterns per
// difficulty), read from content/levels/*.json; the generator turns it into charts, music and pictures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/gen/tempo_map.h"

namespace qylvane::content {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
};

// A key of a canvas, camera or tempo list as authored: a beat, a value and the curve to the next key.
struct ValueKey {
  double beat = 0;
  double value = 0;
  int ease = 0;
};

struct ColorKeySource {
  double beat = 0;
  Rgba start, end;
};

struct CanvasSource {
  std::vector<ValueKey> x;
  std::vector<ValueKey> speed;
};

// A line's points run from `fromBeat` to `toBeat` every `every` beats; the lists are cycled per point.
struct LineSource {
  std::vector<int> canvases;
  std::vector<double> xs;
  std::vector<int> eases;
  double every = 4;
  double fromBeat = 0;
  double toBeat = 0;
  Rgba color;
  std::vector<ColorKeySource> lineColor;
  std::vector<ColorKeySource> ringColor;
};

struct ChallengeSource {
  double start = 0, end = 0, transTime = 0.5;
};

// One difficulty: `pattern` is read one character per `step` beats from `firstNoteBeat`; "." rests,
// T D H put a tap, drag or hold on line 0, t d h on line 1, X Y Z on line 2; spaces are ignored.
struct ChartSource {
  std::string level;
  double difficulty = 0;
  std::string designer;
  double step = 1;
  double holdBeats = 1;
  std::string pattern;
};

// The song: scale degrees above `root` (MIDI note), one melody character per half beat ("0".."9" a
// degree, "." a rest, "-" holds the previous note), a bass root per four beats from `chords`.
struct MusicSource {
  int root = 57;
  std::vector<int> scale;
  std::string melody;
  std::vector<int> chords;
  double previewStart = 0;
  double previewOver = 0;
  Rgba themeBackground, themeUi;
};

struct PictureSource {
  Rgba top, bottom, accent;
  unsigned seed = 1;
};

struct LevelSource {
  std::string id;
  std::string title;
  std::string composer;
  std::string illustrator;
  std::string disc;
  int seriesIndex = -1;
  bool isNewLevel = false;
  double bpm = 120;
  std::vector<TempoShift> shifts;
  double lengthBeats = 0;  // where the song's last bar ends
  double firstNoteBeat = 4;
  double lastNoteBeat = 0;  // no note starts at or after this beat
  std::vector<CanvasSource> canvases;
  std::vector<ValueKey> cameraScale;
  std::vector<ValueKey> cameraX;
  std::vector<LineSource> lines;
  std::vector<ChallengeSource> challengeTimes;
  std::vector<std::vector<Rgba>> themes;
  std::vector<ChartSource> charts;
  MusicSource music;
  PictureSource picture;

  TempoMap Tempo() const { return TempoMap(bpm, shifts); }
};

struct SourceResult {
  std::optional<LevelSource> level;
  std::string error;
};

// Reads one level description; a text that is not JSON or lacks a required part gives an error.
SourceResult ParseLevelSource(const std::string& text);

}  // namespace qylvane::content
