// Sync on the real output path: a click-track level played on auto play through the SDL output under
// SDL's disk driver, which writes every sample the mixer hands the device to a file and paces itself
// like a device. The song clicks on every beat in its left channel and the chart has a tap on every
// beat; the hit sound clicks in the right channel. The written samples are read back: the music's
// drift is how far its clicks moved from where the song put them (goal 0 samples), and each hit
// sound's delay is its click's distance from the click of its note's beat (median, range and spread;
// goal: the spread within 1 ms, so the delay is constant and can be calibrated away).
//
// Frames are paced to a target rate on the real clock, as a window paces them (the argument: 60 and
// 120 frames a second; 0 runs them as fast as they go). One run is the figure: it takes the song's
// length in real time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/audio/addressable_audio_source.h"
#include "core/catalogue/chart_info.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_difference.h"
#include "core/save/chosen_mods.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/memory_asset_provider.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/cue_sheet_data.h"
#include "engine/backend/sdl/sdl_audio_output.h"
#include "engine/core/templates.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "gameplay/chart/chart.h"
#include "gameplay/chart/chart_time.h"
#include "gameplay/judge/in_level_settings.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_scene.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "gameplay/modes/normal_mode_template.h"

namespace qylvane::bench {
namespace {

constexpr int kRate = 48000;
constexpr int kBufferFrames = 1024;
// A tempo whose beat is a whole number neither of 60 Hz frames nor of output buffers, so that the
// beats fall at every phase of both.
constexpr float kBpm = 131.0f;
constexpr int kNotes = 32;
constexpr float kFirstBeat = 4.0f;
// Each click is a square pulse, so its first sample is its onset exactly.
constexpr int kPulseFrames = 48;
constexpr float kMusicPulse = 0.5f;
constexpr float kHitPulse = 0.5f;
// An onset is a sample at half the channel's pulse height after this much quiet.
constexpr int kQuietFrames = 480;
// A hit sound belongs to the latest beat's click at most this long before it.
constexpr double kMaxDelaySeconds = 0.2;
constexpr const char* kMusicId = "click";

double BeatSeconds() { return 60.0 / kBpm; }

InLevel::Chart ClickChart() {
  InLevel::Chart chart;
  chart.bPM = kBpm;
  InLevel::Line line;
  // A straight line at a floor speed of one unit a second, past the last note.
  InLevel::LinePoint start;
  InLevel::LinePoint end;
  end.time = kFirstBeat + kNotes + 4.0f;
  end.floorPosition = static_cast<float>(end.time * BeatSeconds());
  line.linePoints = {start, end};
  for (int n = 0; n < kNotes; ++n) {
    InLevel::Note note;
    note.type = InLevel::Note::kTap;
    note.time = kFirstBeat + static_cast<float>(n);
    note.floorPosition = static_cast<float>(note.time * BeatSeconds());
    line.notes.push_back(note);
  }
  chart.lines = {line};
  return chart;
}

// The output frame of each note's beat in the song.
std::vector<std::int64_t> BeatFrames(const InLevel::Chart& chart) {
  std::vector<std::int64_t> frames;
  for (int n = 0; n < kNotes; ++n) {
    frames.push_back(std::llround(InLevel::ChartTime::ChartTimeToRealTime(chart, kFirstBeat + n) * kRate));
  }
  return frames;
}

// A 16-bit stereo WAV at the output rate (so nothing is resampled) with a pulse starting at each of
// `onsets` (frames) in one channel.
std::vector<unsigned char> PulseWav(std::int64_t frames, const std::vector<std::int64_t>& onsets, int channel,
                                    float height) {
  std::vector<std::int16_t> samples(static_cast<size_t>(frames) * 2, 0);
  const auto value = static_cast<std::int16_t>(std::lround(height * 32767.0f));
  for (std::int64_t onset : onsets) {
    for (std::int64_t i = onset; i < std::min(frames, onset + kPulseFrames); ++i) {
      samples[static_cast<size_t>(i * 2 + channel)] = value;
    }
  }
  std::vector<unsigned char> bytes;
  auto put = [&bytes](std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
  };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
  put(36 + dataBytes, 4);
  bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);  // PCM
  put(2, 2);
  put(kRate, 4);
  put(kRate * 4, 4);
  put(4, 2);
  put(16, 2);
  bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
  put(dataBytes, 4);
  for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
  return bytes;
}

// The frames at which a channel's pulses start.
std::vector<std::int64_t> Onsets(const std::vector<float>& written, int channel, float height) {
  std::vector<std::int64_t> onsets;
  const std::int64_t frames = static_cast<std::int64_t>(written.size() / 2);
  std::int64_t quiet = kQuietFrames;
  for (std::int64_t i = 0; i < frames; ++i) {
    if (std::abs(written[static_cast<size_t>(i * 2 + channel)]) >= height * 0.5f) {
      if (quiet >= kQuietFrames) onsets.push_back(i);
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return onsets;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One auto-played run of the click-track level on the disk driver; the samples it wrote, or an error.
struct Run {
  std::vector<float> written;
  size_t judged = 0;
  std::string error;
};

// The driver's file, removed however the run ends.
struct WrittenFile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qv_audio_sync_" + std::to_string(getpid()) + ".raw");
  WrittenFile() { std::filesystem::remove(path); }
  ~WrittenFile() { std::filesystem::remove(path); }
  WrittenFile(const WrittenFile&) = delete;
  WrittenFile& operator=(const WrittenFile&) = delete;
};

Run PlayClickTrack(double framesPerSecond) {
  Run run;
  const WrittenFile written;
  const std::filesystem::path& file = written.path;
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

  const InLevel::Chart chart = ClickChart();
  const double lastNote = InLevel::ChartTime::ChartTimeToRealTime(chart, kFirstBeat + kNotes - 1);
  const double songSeconds = lastNote + 2.0;
  const std::vector<std::int64_t> beats = BeatFrames(chart);
  {
    engine::testing::TestWorld world(1.0 / 60);
    auto output = std::make_unique<engine::SdlAudioOutput>(engine::SdlAudioOutput::Options{kRate, kBufferFrames});
    if (!output->Open()) {
      run.error = "SDL's disk audio driver did not open";
      return run;
    }
    world.runtime().Get<engine::AudioService>().Install(std::move(output));

    auto provider = std::make_shared<engine::MemoryAssetProvider>();
    auto sheet = [&](const std::string& key, std::vector<unsigned char> bytes) {
      provider->Add(key, std::make_shared<engine::CueSheetData>(engine::CueSheetData{key, std::move(bytes)}));
    };
    sheet(AddressableAudioSource::SongClipKey(kMusicId),
          PulseWav(static_cast<std::int64_t>(songSeconds * kRate), beats, 0, kMusicPulse));
    sheet(LevelScene::kTapSound, PulseWav(kRate / 10, {0}, 1, kHitPulse));
    sheet(LevelScene::kDragSound, PulseWav(kRate / 10, {0}, 1, kHitPulse));
    world.runtime().Get<engine::AssetSystem>().SetProvider(provider);

    engine::GameObject& appRoot = world.Create("app root");
    appRoot.AddComponent<InLevelControl>();
    engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
    LevelScene::Register();
    ChosenMods::SetAutoPlay(true);
    NormalModeTemplate::Register();
    engine::GameObject* controllerObject = engine::Instantiate(NormalModeTemplate::kKey);
    auto* controller = controllerObject ? controllerObject->GetComponent<NormalModeInLevelController>() : nullptr;
    if (!controller) {
      run.error = "the normal-mode template made no controller";
      return run;
    }
    auto chartInfo = std::make_shared<ChartInfo>();
    chartInfo->id = "click.chart";
    chartInfo->level = "IN";
    auto level = std::make_shared<Level>();
    level->id = "click";
    level->chartInfos.push_back(std::make_shared<LevelDifference>(chartInfo, std::map<std::string, engine::Color>{}));
    controller->SetInsideLevelParams(
        InsideLevelParams("click", level, 0, chart, InLevelSettings::JudgeDataFor("IN"), kMusicId));
    engine::GameObject& root = LevelScene::Build();

    // Real time drives the frames; the world's clock follows it, so every game clock is the real one.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    const auto period = std::chrono::duration<double>(framesPerSecond > 0 ? 1.0 / framesPerSecond : 0.0);
    const double limit = songSeconds + 20.0;
    auto* info = root.GetComponent<LevelInformation>();
    for (long frame = 1;; ++frame) {
      if (framesPerSecond > 0) {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period * frame));
      }
      const auto now = Clock::now();
      world.Step(std::chrono::duration<double>(now - last).count());
      last = now;
      if (info && info->loadOver && info->nowRealTime > lastNote + 0.5) break;
      if (std::chrono::duration<double>(now - start).count() > limit) {
        run.error = "the song did not reach its last note";
        return run;
      }
    }
    run.judged = controller->receivedJudgements().size();
  }  // the output closes with the world, and the driver's file is complete

  std::ifstream in(file, std::ios::binary);
  const auto bytes = std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
  run.written.resize(bytes / sizeof(float));
  const auto length = static_cast<std::streamsize>(run.written.size() * sizeof(float));
  in.read(reinterpret_cast<char*>(run.written.data()), length);
  if (run.written.empty()) run.error = "the disk driver wrote nothing";
  return run;
}

void AudioSync(benchmark::State& state) {
  const double framesPerSecond = static_cast<double>(state.range(0));
  for (auto _ : state) {
    Run run = PlayClickTrack(framesPerSecond);
    if (!run.error.empty()) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    const std::vector<std::int64_t> music = Onsets(run.written, 0, kMusicPulse);
    const std::vector<std::int64_t> hits = Onsets(run.written, 1, kHitPulse);
    if (music.size() != static_cast<size_t>(kNotes)) {
      state.SkipWithError(("the music's clicks: " + std::to_string(music.size()) + " found").c_str());
      return;
    }
    // Drift: each click against where the song put it, counted from the first.
    const std::vector<std::int64_t> beats = BeatFrames(ClickChart());
    std::int64_t drift = 0;
    for (size_t n = 0; n < beats.size(); ++n) {
      drift = std::max<std::int64_t>(drift, std::abs((music[n] - music[0]) - (beats[n] - beats[0])));
    }
    // Delay: each hit sound after the latest beat's click, within the bound.
    std::vector<double> delays;
    for (std::int64_t hit : hits) {
      auto beat = std::upper_bound(music.begin(), music.end(), hit);
      if (beat == music.begin()) continue;
      const double delay = static_cast<double>(hit - *std::prev(beat)) / kRate;
      if (delay <= kMaxDelaySeconds) delays.push_back(delay * 1000.0);
    }
    if (delays.size() != static_cast<size_t>(kNotes)) {
      const std::string found = std::to_string(delays.size()) + " of " + std::to_string(kNotes);
      state.SkipWithError(("hit sounds after their beats: " + found + " found").c_str());
      return;
    }
    const auto [low, high] = std::minmax_element(delays.begin(), delays.end());
    state.counters["drift_samples"] = static_cast<double>(drift);
    state.counters["judged"] = static_cast<double>(run.judged);
    state.counters["delay_median_ms"] = Median(delays);
    state.counters["delay_min_ms"] = *low;
    state.counters["delay_max_ms"] = *high;
    state.counters["delay_spread_ms"] = *high - *low;
  }
}
BENCHMARK(AudioSync)->Arg(60)->Arg(120)->Arg(0)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qylvane::bench
