/*
 * Parses a level description and lets it through only if the chart builder can work with it.
 * ParseLevelSource parses the text, Read copies the fields into a LevelSource, and Check tests the
 * limits that field types alone cannot express. Missing or mistyped fields surface as JSON
 * exceptions, which are caught in ParseLevelSource and turned into the error text; Check reports
 * the first problem it meets.
 */
#include "content/gen/level_source.h"

#include <climits>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qylvane::content {
namespace {

using nlohmann::json;

Rgba ReadColor(const json& j) {
  Rgba c;
  c.r = j.at(0).get<int>();
  c.g = j.at(1).get<int>();
  c.b = j.at(2).get<int>();
  // Alpha may be left out: [220, 40, 40] reads as opaque, with alpha 255.
  c.a = j.size() > 3 ? j.at(3).get<int>() : 255;
  return c;
}

// Keys are written [beat, value] or [beat, value, ease].
std::vector<ValueKey> ReadKeys(const json& j) {
  std::vector<ValueKey> keys;
  for (const json& k : j) {
    // A key without a third item gets ease 0, so [4, 1.5] reads as beat 4, value 1.5, ease 0.
    keys.push_back({k.at(0).get<double>(), k.at(1).get<double>(), k.size() > 2 ? k.at(2).get<int>() : 0});
  }
  return keys;
}

std::vector<ColorKeySource> ReadColorKeys(const json& j) {
  std::vector<ColorKeySource> keys;
  for (const json& k : j) keys.push_back({k.at(0).get<double>(), ReadColor(k.at(1)), ReadColor(k.at(2))});
  return keys;
}

// Fields read with at() are required and throw when absent; those read with value() are optional
// and take the default given there. An optional field that is present with the wrong type still
// throws.
LevelSource Read(const json& j) {
  LevelSource s;
  s.id = j.at("id").get<std::string>();
  s.title = j.at("title").get<std::string>();
  s.composer = j.at("composer").get<std::string>();
  s.illustrator = j.at("illustrator").get<std::string>();
  s.disc = j.at("disc").get<std::string>();
  s.seriesIndex = j.value("seriesIndex", -1);
  s.isNewLevel = j.value("isNewLevel", false);
  s.bpm = j.at("bpm").get<double>();
  for (const json& k : j.at("bpmShifts")) s.shifts.push_back({k.at(0).get<double>(), k.at(1).get<double>(), 0});
  // Must be read before the lines, because a line without its own toBeat runs to this beat.
  s.lengthBeats = j.at("lengthBeats").get<double>();
  s.firstNoteBeat = j.at("firstNoteBeat").get<double>();
  s.lastNoteBeat = j.at("lastNoteBeat").get<double>();
  for (const json& c : j.at("canvases")) s.canvases.push_back({ReadKeys(c.at("x")), ReadKeys(c.at("speed"))});
  s.cameraScale = ReadKeys(j.at("camera").at("scale"));
  s.cameraX = ReadKeys(j.at("camera").at("x"));
  for (const json& l : j.at("lines")) {
    LineSource line;
    line.canvases = l.at("canvases").get<std::vector<int>>();
    line.xs = l.at("xs").get<std::vector<double>>();
    line.eases = l.at("eases").get<std::vector<int>>();
    line.every = l.at("every").get<double>();
    line.fromBeat = l.value("fromBeat", 0.0);
    line.toBeat = l.value("toBeat", s.lengthBeats);
    line.color = ReadColor(l.at("color"));
    line.lineColor = ReadColorKeys(l.at("lineColor"));
    line.ringColor = ReadColorKeys(l.at("ringColor"));
    s.lines.push_back(std::move(line));
  }
  for (const json& c : j.at("challengeTimes")) {
    s.challengeTimes.push_back({c.at(0).get<double>(), c.at(1).get<double>(), c.at(2).get<double>()});
  }
  for (const json& t : j.at("themes")) {
    std::vector<Rgba> theme;
    for (const json& c : t) theme.push_back(ReadColor(c));
    s.themes.push_back(std::move(theme));
  }
  for (const json& c : j.at("charts")) {
    // The order follows the members of ChartSource, so a member added or moved there must be
    // matched here. Only holdBeats is optional, at one beat.
    s.charts.push_back({c.at("level").get<std::string>(), c.at("difficulty").get<double>(),
                        c.at("designer").get<std::string>(), c.at("step").get<double>(), c.value("holdBeats", 1.0),
                        c.at("pattern").get<std::string>()});
  }
  const json& m = j.at("music");
  s.music.root = m.at("root").get<int>();
  s.music.scale = m.at("scale").get<std::vector<int>>();
  s.music.melody = m.at("melody").get<std::string>();
  s.music.chords = m.at("chords").get<std::vector<int>>();
  s.music.previewStart = m.at("previewStart").get<double>();
  s.music.previewOver = m.value("previewOver", 0.0);
  s.music.themeBackground = ReadColor(m.at("themeBackground"));
  s.music.themeUi = ReadColor(m.at("themeUi"));
  const json& p = j.at("picture");
  s.picture = {ReadColor(p.at("top")), ReadColor(p.at("bottom")), ReadColor(p.at("accent")),
               p.at("seed").get<unsigned>()};
  return s;
}

// What the chart format and the builder need of the layout; the rest is checked on the output.
std::string Check(const LevelSource& s) {
  if (s.bpm < 1) return "bpm below 1";
  for (const TempoShift& t : s.shifts) {
    if (t.multiplier <= 0) return "a BPM shift multiplier must be positive";
  }
  if (s.canvases.empty()) return "no canvas";
  for (const CanvasSource& c : s.canvases) {
    // CanvasFloor starts from the first speed key without looking whether there is one, so an
    // empty list must be stopped here.
    if (c.x.empty() || c.speed.empty()) return "a canvas needs x and speed keys";
  }
  if (s.cameraX.empty()) return "the camera needs an x key";
  if (s.lines.empty()) return "no line";
  for (const LineSource& l : s.lines) {
    // The builder picks list items by point number modulo list size, which an empty list would
    // turn into a division by zero. It also divides the line's length by every.
    if (l.canvases.empty() || l.xs.empty() || l.eases.empty() || l.every <= 0) return "incomplete line";
    // The builder puts a point at every step from start to end: at least one, and a count an int holds.
    if (l.toBeat < l.fromBeat) return "a line ends before it starts";
    // The limit leaves room for the extra point at the start: 100 beats at every 0.5 make 200
    // steps but 201 points.
    if ((l.toBeat - l.fromBeat) / l.every >= INT_MAX - 1) return "a line has too many points";
    for (int c : l.canvases) {
      // BuildChart uses these numbers as indices into its floors without a further test; with two
      // canvases only 0 and 1 pass.
      if (c < 0 || c >= static_cast<int>(s.canvases.size())) return "a line names a missing canvas";
    }
  }
  if (s.themes.empty()) return "no theme";
  for (const ChartSource& c : s.charts) {
    // Blanks take no step: a pattern of blanks alone would never reach the last note's beat.
    if (c.step <= 0 || c.pattern.find_first_not_of(" \n") == std::string::npos) {
      return "chart " + c.level + " has no pattern";
    }
  }
  if (s.music.scale.empty() || s.music.chords.empty()) return "the music needs a scale and chords";
  // Equal beats pass, because PlaceNotes stops at lastNoteBeat and starts no note on it.
  if (s.lastNoteBeat > s.lengthBeats) return "notes after the end of the song";
  return "";
}

}  // namespace

SourceResult ParseLevelSource(const std::string& text) {
  // The false turns parse exceptions off, so broken text yields a discarded value, tested on the
  // next line, instead of a throw.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return {std::nullopt, "not JSON"};
  LevelSource s;
  try {
    s = Read(j);
  } catch (const json::exception& e) {
    return {std::nullopt, e.what()};
  }
  // Runs only on a fully read level, so Check can rely on each required field having been present.
  if (std::string problem = Check(s); !problem.empty()) return {std::nullopt, problem};
  return {std::move(s), ""};
}

}  // namespace qylvane::content
