// The audio device of a run without sound output: the headless play command, and every runtime until
// an output is installed. Nothing is heard; a playback advances with the clock the device is given, as
// if the output took its samples exactly in time. A sheet is read for its rate and the frames that
// decode (none are kept), so bytes that are no sound file fail and a cut-off file ends where its data
// does. Like every device, times are taken in Update() (and when a playback is stopped), so the whole
// frame reads one time; PCM voices are taken at the clock's pace there too.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/audio/booked_audio_device.h"
#include "engine/audio/pcm_voice_mix.h"
#include "engine/core/clock.h"
#include "engine/core/result.h"

namespace engine {

// What the silent device keeps beside a playback to know how far it has got.
struct SilentAudioDeviceVoice {
  double startedAt = 0;       // the clock at Start, in seconds
  std::int64_t lengthMs = 0;  // of the cue; 0 for a refused playback
};

class SilentAudioDevice : public BookedAudioDevice<SilentAudioDeviceVoice> {
 public:
  using Voice = SilentAudioDeviceVoice;
  using Playback = AudioPlayerBook<Voice>::Playback;

  // `clock` paces every playback and outlives the device.
  explicit SilentAudioDevice(const Clock& clock) : clock_(clock) {}

  void Update() override;

  void RegisterCueSheet(const CueSheetData& data) override;
  void ReleaseCueSheet(std::string_view name) override;
  void DisposePlayer(PlayerId player) override;
  PlaybackId Start(PlayerId player) override;
  void UpdateAll(PlayerId player) override;
  void Stop(PlayerId player) override;
  void StopPlayback(PlaybackId playback) override;

  // Nothing is buffered: the listener hears what is played.
  int OutputLatencyMs() const override { return 0; }

  // The rate of the PCM voices, which take their samples in Update() as the clock moves on.
  static constexpr int kPcmRate = 48000;
  std::shared_ptr<PcmVoice> OpenPcmVoice() override { return pcmVoices_.Open(); }

 protected:
  // How a newly registered sheet loads: seconds of the clock until it is due (read in the first
  // Update() after), and its waveform, or the error it fails with.
  struct SheetLoad {
    double delay = 0;
    Result<WaveformInfo> waveform = Error("not loaded");
  };
  // Due at the next Update(), with the bytes' rate and the frames that decode.
  virtual SheetLoad PlanLoad(const CueSheetData& data) const;

  double Now() const { return clock_.Now(); }
  // Takes the frames the clock has moved on by from every PCM voice; a test device may listen.
  virtual void TakePcm(PcmVoiceMix& voices, std::int64_t frames) { voices.Take(frames); }
  const PcmVoiceMix& pcmVoices() const { return pcmVoices_; }

 private:
  struct PendingSheet {
    double dueAt = 0;
    SheetLoad load;
  };

  // The playback's times as they read at `at` on the clock.
  void TakeTimes(Playback& playback, double at) const;
  // The clock time a start aligned to another playback counts from (its `startedAt`); none when the
  // start is not aligned or its reference does not play.
  std::optional<double> AlignedStart(const AudioPlayerParams& params) const;

  const Clock& clock_;
  std::map<std::string, PendingSheet, std::less<>> pending_;
  PcmVoiceMix pcmVoices_{kPcmRate};
  double pcmStart_ = clock_.Now();
  std::int64_t pcmFramesTaken_ = 0;
};

}  // namespace engine
