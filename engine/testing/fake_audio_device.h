// The audio device of tests: the silent device on a clock of its own that only the test moves, with
// cue sheets that load after a scripted delay or fail, a settable output latency, and every player's
// and playback's parameters readable, and what the PCM voices played kept, so that a test can check what
// the game asked for.
//   auto& device = engine::testing::FakeAudioDevice::InstallIn(world.runtime().Get<engine::AudioService>());
//   device.AdvanceClock(dt);
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/core/clock.h"

namespace engine::testing {

// Holds the fake's clock in a base of its own, so that it is made before the device that reads it.
struct FakeAudioClock {
  ManualClock deviceClock;
};

class FakeAudioDevice : private FakeAudioClock, public SilentAudioDevice {
 public:
  struct CueSheetScript {
    // Seconds of the device clock from registration until the sheet reads Loaded (or Failed) in an
    // Update(); 0 = the next Update().
    double loadDelay = 0;
    bool fail = false;
    // Without it the waveform is read from the sheet's bytes, and bytes that are no sound file fail.
    std::optional<WaveformInfo> waveform;
  };

  FakeAudioDevice() : SilentAudioDevice(deviceClock) {}

  // Installs a new fake as the service's device.
  static FakeAudioDevice& InstallIn(AudioService& audio);

  void ScriptCueSheet(std::string name, CueSheetScript script);

  // The device clock, in seconds; only the test moves it.
  void AdvanceClock(double seconds) { deviceClock.Advance(seconds); }
  double Clock() const { return deviceClock.Now(); }
  void SetOutputLatencyMs(int milliseconds) { latencyMs_ = milliseconds; }
  int OutputLatencyMs() const override { return latencyMs_; }

  // Inspection; nullptr when unknown. A playback's parameters are those it started with, volume and
  // loop as last applied.
  const Playback* FindPlayback(PlaybackId playback) const { return players().Find(playback); }
  const AudioPlayerParams* FindPlayer(PlayerId player) const { return players().FindPlayer(player); }
  int CueSheetRegistrations(std::string_view name) const { return sheets().Registrations(name); }
  // Starts of known players, refused ones included.
  int StartCount() const { return startCount_; }
  // PCM voices open (closed ones go at the next Update), and what they played, mixed as an output
  // would have (interleaved stereo at kPcmRate), over every stretch of the clock while one was open.
  std::size_t PcmVoiceCount() const { return pcmVoices().count(); }
  const std::vector<float>& PcmHeard() const { return pcmHeard_; }

  PlaybackId Start(PlayerId player) override;

 protected:
  SheetLoad PlanLoad(const CueSheetData& data) const override;
  void TakePcm(PcmVoiceMix& voices, std::int64_t frames) override;

 private:
  int latencyMs_ = 0;
  int startCount_ = 0;
  std::vector<float> pcmHeard_;
  std::map<std::string, CueSheetScript, std::less<>> scripts_;
};

}  // namespace engine::testing
