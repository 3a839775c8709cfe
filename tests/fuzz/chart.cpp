// Links: gameplay core engine engine_testing
// A chart text, as level downloads carry it, through the validity rule, and a chart that passes on
// through mirroring, the time conversions and the level builder (the level scene built on a headless
// test world, one frame). The input is the chart text, optionally followed by a NUL byte and raw
// doubles to convert (besides fixed times and the chart's own shift and note times). Besides crashes,
// it checks what the API promises: a reused reader reads as a fresh one, a valid chart writes and reads
// back to itself, mirroring keeps it valid and twice restores it, the conversions never give NaN for
// moderate times and are finite for a chart of ordinary tempo, and the built level is loaded with one
// combo unit per judged note and two per hold.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "engine/text/json_reader.h"
#include "engine/text/json_writer.h"
#include "gameplay/chart/chart.h"
#include "gameplay/chart/chart_time.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_scene.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/in_level_controller.h"
#include "gameplay/objects/note_information.h"
#include "support/fuzz_input.h"

namespace qylvane::fuzz {
namespace {

using InLevel::Chart;
using InLevel::ChartTime;

// Up to this size, no step of a conversion can overflow a double for any finite chart.
constexpr double kModerate = 1e9;
// Probe counts are capped so that a chart of a million shifts stays well inside the time limit.
constexpr size_t kMaxProbes = 24;
// Levels built per input are kept to a size that builds well inside the time limit.
constexpr size_t kMaxBuiltNotes = 1000;
constexpr size_t kMaxBuiltSegments = 250;

bool InBand(double v, double low, double high) { return std::fabs(v) >= low && std::fabs(v) <= high; }

// A tempo a real song could have: the conversions then have no reason to leave the float range.
bool IsOrdinaryTempo(const Chart& chart) {
  if (!InBand(chart.bPM, 1.0, 1e4)) return false;
  for (const InLevel::KeyPoint& shift : chart.bpmShifts) {
    if (!InBand(shift.value, 1e-3, 1e3)) return false;
    if (!InBand(shift.time, 0.0, 1e6) || !InBand(shift.floorPosition, 0.0, 1e6)) return false;
  }
  return true;
}

std::vector<double> Probes(const Chart& chart, FuzzInput& extra) {
  std::vector<double> probes = {0.0, -0.0, 1.0, -1.0, 0.5, 1e3, -1e3, 1e6};
  for (const InLevel::KeyPoint& shift : chart.bpmShifts) {
    if (probes.size() >= kMaxProbes / 2) break;
    probes.push_back(shift.time);
    probes.push_back(shift.floorPosition);
  }
  for (const InLevel::Line& line : chart.lines) {
    for (const InLevel::Note& note : line.notes) {
      if (probes.size() >= kMaxProbes * 3 / 4) break;
      probes.push_back(note.time);
    }
  }
  while (!extra.empty() && probes.size() < kMaxProbes) probes.push_back(extra.TakeRaw<double>());
  return probes;
}

void CheckConversion(float result, double a, double b, bool ordinary) {
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  if (std::fabs(a) > kModerate || std::fabs(b) > kModerate) return;
  FUZZ_CHECK(!std::isnan(result));
  if (ordinary && std::fabs(a) <= 1e6 && std::fabs(b) <= 1e6) FUZZ_CHECK(std::isfinite(result));
}

void CheckTimes(const Chart& chart, const std::vector<double>& probes) {
  const bool ordinary = IsOrdinaryTempo(chart);
  for (size_t i = 0; i < probes.size(); ++i) {
    double t = probes[i];
    double u = probes[(i + 1) % probes.size()];
    CheckConversion(ChartTime::RealTimeToChartTime(chart, t), t, 0.0, ordinary);
    CheckConversion(ChartTime::ChartTimeToRealTime(chart, t), t, 0.0, ordinary);
    CheckConversion(ChartTime::RealTimeRangeToChartTime(chart, t, u), t, u, ordinary);
    CheckConversion(ChartTime::ChartTimeRageToRealTime(chart, t, u), t, u, ordinary);
  }
}

// Hands the chart to the level as a mode controller does, and ignores what the level reports.
class FuzzModeController : public InLevelController {
 public:
  void GetJudge(JudgeType, float) override {}
  void LevelOver() override {}
  void SetUiColor(engine::Color) override {}
  InsideLevelResult ControllerOver() override { return {}; }
  InsideLevelParams GetInsideLevelParams(LevelInformation* info) override {
    levelInformation = info;
    return LevelParams;
  }
};

// The note objects and segments the builder makes, counted as it places them: a note goes to every
// segment (one per canvas carrying the segment's index) whose time span holds it. Times out of order
// and canvases sharing an index multiply the copies.
struct BuildSize {
  size_t notes = 0;
  size_t segments = 0;
};

BuildSize SizeOfBuild(const Chart& chart) {
  std::map<int32_t, size_t> canvasesByIndex;
  for (const InLevel::CanvasMove& canvas : chart.canvasMoves) ++canvasesByIndex[canvas.index];
  BuildSize size;
  for (const InLevel::Line& line : chart.lines) {
    std::vector<float> times;
    for (const InLevel::Note& note : line.notes) times.push_back(note.time);
    std::sort(times.begin(), times.end());
    const size_t points = line.linePoints.size();
    for (size_t k = 0; k + 1 < points; ++k) {
      const InLevel::LinePoint& p = line.linePoints[k];
      const InLevel::LinePoint& q = line.linePoints[k + 1];
      auto found = canvasesByIndex.find(p.canvasIndex);
      const size_t copies = found == canvasesByIndex.end() ? 0 : found->second;
      auto from = std::lower_bound(times.begin(), times.end(), p.time);
      auto to = k + 2 == points ? times.end() : std::lower_bound(times.begin(), times.end(), q.time);
      size.segments += copies;
      if (to > from) size.notes += copies * static_cast<size_t>(to - from);
    }
  }
  return size;
}

void CheckBuild(const Chart& chart) {
  // The builder orders the notes for the judge with a quadratic exchange sort, and hands a run of
  // merged segments its whole position list again at each merge; larger levels would only measure
  // those against the time limit.
  const BuildSize size = SizeOfBuild(chart);
  if (size.notes > kMaxBuiltNotes || size.segments > kMaxBuiltSegments) return;

  engine::testing::TestWorld world(1.0 / 64);
  engine::GameObject& appRoot = world.Create("app root");
  appRoot.AddComponent<InLevelControl>();
  engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
  LevelScene::Register();

  auto& controller = world.Create("controller").AddComponent<FuzzModeController>();
  controller.LevelParams.chart = chart;
  controller.LevelParams.musicId = "song";
  controller.LevelParams.judgeData = {0.09f, 0.11f, 0.05f, 0.125f};
  controller.LevelParams.speed = 1.0f;
  engine::GameObject& root = LevelScene::Build();
  world.Step();

  LevelInformation* info = root.GetComponent<LevelInformation>();
  FUZZ_CHECK(info != nullptr && info->loadOver);
  FUZZ_CHECK(info->noteJudgeControl);
  int combo = 0;
  const bool ordinary = IsOrdinaryTempo(chart);
  for (const auto& note : info->noteJudgeControl->notes) {
    FUZZ_CHECK(note);
    combo += note->noteData.type == InLevel::Note::kHold ? 2 : 1;
    if (ordinary && std::fabs(note->noteData.time) <= 1e6) FUZZ_CHECK(std::isfinite(note->realTime));
  }
  FUZZ_CHECK(info->allComboNum == combo);
}

}  // namespace
}  // namespace qylvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  using namespace qylvane::fuzz;

  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find('\0');
  std::string_view text = input.substr(0, split);
  FuzzInput extra(nullptr, 0);
  if (split != std::string_view::npos) extra = FuzzInput(data + split + 1, size - split - 1);

  auto fresh = Chart::Read(text);
  // A reader that already parsed something else must not carry anything over.
  engine::JsonReader reused;
  (void)Chart::Read(R"({"bPM": 120, "lines": [{"notes": [{"type": 2}]}]})", reused);
  auto again = Chart::Read(text, reused);
  FUZZ_CHECK(fresh.ok() == again.ok());
  if (!fresh.ok()) {
    FUZZ_CHECK(!fresh.error().empty() && fresh.error() == again.error());
    return 0;
  }
  FUZZ_CHECK(*fresh == *again);

  Chart chart = std::move(*fresh);
  FUZZ_CHECK(!chart.Fault().has_value());

  std::string written = engine::WriteJson(chart);
  auto reread = Chart::Read(written);
  FUZZ_CHECK(reread.ok());
  FUZZ_CHECK(*reread == chart);

  Chart mirrored = chart;
  mirrored.Mirror();
  FUZZ_CHECK(!mirrored.Fault().has_value());
  mirrored.Mirror();
  FUZZ_CHECK(mirrored == chart);

  CheckTimes(chart, Probes(chart, extra));
  CheckBuild(chart);
  return 0;
}
