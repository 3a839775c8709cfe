#include "bench/synthetic_chart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/text/json_writer.h"

namespace qylvane::bench {

namespace {

using InLevel::CanvasMove;
using InLevel::Chart;
using InLevel::ColorKeyPoint;
using InLevel::KeyPoint;
using InLevel::Line;
using InLevel::LinePoint;
using InLevel::Note;

constexpr float kBpm = 150.0f;
constexpr int kCanvases = 3;
constexpr int kLines = 4;
constexpr float kLeadIn = 4.0f;       // beats before the first note
constexpr float kShiftEvery = 64.0f;  // beats between tempo shifts
constexpr float kSpeedEvery = 32.0f;  // beats between canvas speed keys
constexpr float kPointEvery = 4.0f;   // beats between line points
constexpr float kHopEvery = 32.0f;    // beats between canvas changes of the hopping line
constexpr float kHoldBeats = 1.5f;
constexpr float kTempo[] = {1.0f, 1.25f, 0.8f, 1.1f};
// Beats 26 to 40: 10.4 s to 16 s of song, inside the level frame figure's measured frames and after
// the drawing figure's.
constexpr float kEarlyStretch[] = {26.0f, 40.0f};
constexpr float kSpeed[] = {1.0f, 1.2f, 0.9f, 1.4f, 0.7f};

// Seconds of song time at a beat, through the chart's shifts (in time order, the first at beat 0).
double Seconds(const Chart& chart, double beat) {
  size_t k = 0;
  while (k + 1 < chart.bpmShifts.size() && chart.bpmShifts[k + 1].time <= beat) ++k;
  const KeyPoint& shift = chart.bpmShifts[k];
  return shift.floorPosition + (beat - shift.time) * 60.0 / (chart.bPM * shift.value);
}

// The beat at a second of song time: the inverse of Seconds.
double Beat(const Chart& chart, double second) {
  size_t k = 0;
  while (k + 1 < chart.bpmShifts.size() && chart.bpmShifts[k + 1].floorPosition <= second) ++k;
  const KeyPoint& shift = chart.bpmShifts[k];
  return shift.time + (second - shift.floorPosition) * chart.bPM * shift.value / 60.0;
}

// A canvas's floor position at a beat: speed is constant from one key to the next.
double Floor(const Chart& chart, const CanvasMove& canvas, double beat) {
  size_t k = 0;
  while (k + 1 < canvas.speedKeyPoints.size() && canvas.speedKeyPoints[k + 1].time <= beat) ++k;
  const KeyPoint& key = canvas.speedKeyPoints[k];
  return key.floorPosition + (Seconds(chart, beat) - Seconds(chart, key.time)) * key.value;
}

// Which canvas carries a line at a beat: lines 0..2 keep their own, the last one hops every kHopEvery.
int CanvasOf(int line, double beat) {
  if (line < kLines - 1) return line % kCanvases;
  return static_cast<int>(beat / kHopEvery) % kCanvases;
}

engine::Color32 Shade(int i) {
  return {static_cast<uint8_t>(120 + (i * 37) % 136), static_cast<uint8_t>(200 - (i * 23) % 120),
          static_cast<uint8_t>(255 - (i * 11) % 90), 255};
}

}  // namespace

Chart SyntheticChart::Make(int noteCount) {
  Chart chart;
  chart.fileVersion = 1;
  chart.songsName = "Synthetic " + std::to_string(noteCount);
  chart.bPM = kBpm;
  chart.offset = 0.0f;

  // Notes are laid at a fixed rate in seconds, so tempo shifts change their spacing in beats; the end
  // is found by walking the tempo map built up to a generous bound.
  const double seconds = noteCount / kNotesPerSecond;
  const float lastBeat = kLeadIn + static_cast<float>(seconds * kBpm / 60.0 * 1.3) + 8.0f;

  chart.bpmShifts.clear();
  for (int k = 0; k * kShiftEvery <= lastBeat; ++k) {
    KeyPoint shift{k * kShiftEvery, kTempo[k % std::size(kTempo)], 0, 0.0f};
    if (k > 0) {
      const KeyPoint& previous = chart.bpmShifts.back();
      shift.floorPosition =
          previous.floorPosition + (shift.time - previous.time) * 60.0f / (chart.bPM * previous.value);
    }
    chart.bpmShifts.push_back(shift);
  }

  chart.canvasMoves.clear();
  for (int c = 0; c < kCanvases; ++c) {
    CanvasMove canvas;
    canvas.index = c;
    canvas.xPositionKeyPoints.clear();
    canvas.speedKeyPoints.clear();
    for (int k = 0; k * 16.0f <= lastBeat; ++k) {
      float x = -0.25f + 0.25f * c + 0.08f * std::sin(0.7f * k + c);
      canvas.xPositionKeyPoints.push_back(KeyPoint{k * 16.0f, x, (k + c) % 19, 0.0f});
    }
    for (int k = 0; k * kSpeedEvery <= lastBeat; ++k) {
      KeyPoint key{k * kSpeedEvery, kSpeed[(k + c) % std::size(kSpeed)], 0, 0.0f};
      if (k > 0) key.floorPosition = static_cast<float>(Floor(chart, canvas, key.time));
      canvas.speedKeyPoints.push_back(key);
    }
    chart.canvasMoves.push_back(std::move(canvas));
  }

  chart.cameraMove.scaleKeyPoints.clear();
  chart.cameraMove.xPositionKeyPoints.clear();
  for (int k = 0; k * 48.0f <= lastBeat; ++k) {
    chart.cameraMove.scaleKeyPoints.push_back(KeyPoint{k * 48.0f, k % 2 ? 0.92f : 1.04f, (k * 5) % 19, 0.0f});
  }
  for (int k = 0; k * 32.0f <= lastBeat; ++k) {
    chart.cameraMove.xPositionKeyPoints.push_back(KeyPoint{k * 32.0f, k % 2 ? 0.03f : -0.03f, (k * 7) % 19, 0.0f});
  }

  auto floorAt = [&](int canvas, double beat) {
    return static_cast<float>(Floor(chart, chart.canvasMoves[canvas], beat));
  };

  chart.lines.assign(kLines, Line{});
  for (int l = 0; l < kLines; ++l) {
    Line& line = chart.lines[l];
    for (int p = 0; p * kPointEvery <= lastBeat; ++p) {
      float beat = p * kPointEvery;
      int canvas = CanvasOf(l, beat);
      float x = -0.3f + 0.2f * l + 0.05f * std::sin(0.9f * p + l);
      line.linePoints.push_back(LinePoint{beat, x, Shade(p + l), (p + l) % 19, canvas, floorAt(canvas, beat)});
    }
    for (int k = 0; k * 16.0f <= lastBeat; ++k) {
      line.lineColor.push_back(ColorKeyPoint{Shade(k), Shade(k + 1), k * 16.0f});
      line.judgeRingColor.push_back(ColorKeyPoint{Shade(k + 2), Shade(k + 3), k * 16.0f});
    }
  }

  // Notes in time order, dealt round the lines; every tenth a hold, three in ten drags.
  const double firstSecond = Seconds(chart, kLeadIn);
  float lastNoteBeat = kLeadIn;
  for (int n = 0; n < noteCount; ++n) {
    double second = firstSecond + n / kNotesPerSecond;
    float beat = static_cast<float>(Beat(chart, second));
    lastNoteBeat = beat;
    int l = n % kLines;
    int canvas = CanvasOf(l, std::floor(beat / kPointEvery) * kPointEvery);
    Note note;
    note.time = beat;
    note.floorPosition = floorAt(canvas, beat);
    int kind = n % 10;
    if (kind == 9) {
      note.type = Note::kHold;
      float end = beat + kHoldBeats;
      int endCanvas = CanvasOf(l, std::floor(end / kPointEvery) * kPointEvery);
      note.otherInformations = {end, static_cast<float>(endCanvas), floorAt(endCanvas, end)};
    } else {
      note.type = kind >= 6 ? Note::kDrag : Note::kTap;
    }
    chart.lines[l].notes.push_back(std::move(note));
  }

  // Stretches of challenge time in their own theme: an early one that the level frame figure sees begin
  // and end, and one over the middle of the notes.
  float mid = (kLeadIn + lastNoteBeat) / 2.0f;
  chart.challengeTimes = {InLevel::ChallengeTime{0.0f, kEarlyStretch[0], kEarlyStretch[1], 0.5f}};
  if (std::floor(mid - 16.0f) > kEarlyStretch[1])
    chart.challengeTimes.push_back(
        InLevel::ChallengeTime{0.0f, std::floor(mid - 16.0f), std::floor(mid + 16.0f), 0.5f});
  chart.themes = {InLevel::Theme{{{20, 24, 40, 255}, {0, 192, 255, 255}, {0, 192, 255, 255}}},
                  InLevel::Theme{{{60, 20, 60, 255}, {255, 120, 200, 255}, {255, 200, 120, 255}}}};
  return chart;
}

std::string SyntheticChart::Text(int noteCount) { return engine::WriteJson(Make(noteCount)); }

}  // namespace qylvane::bench
