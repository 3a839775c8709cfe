/*
 * Plays cue sheets and PCM voices against a clock, without any output. Registering a sheet plans
 * its load and queues it in `pending_`; Update reports the loads that are due, then works out from
 * each playback's `startedAt` how far it has got and whether it has ended. Start only fixes that
 * clock time and the length, so positions are computed afresh from the clock rather than added up.
 */
#include "engine/audio/silent_audio_device.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/decoded_waveform.h"

namespace engine {

namespace {
// Clock values are sums of frame steps; keep 2.9999999 from reading as 2 999 ms.
std::int64_t ToMs(double seconds) { return static_cast<std::int64_t>(std::floor(seconds * 1000.0 + 1e-6)); }

// Whole seconds and the rest apart, so that no count a file can hold overflows.
std::int64_t LengthMs(const WaveformInfo& wave) {
  if (wave.samplingRate <= 0 || wave.sampleCount <= 0) return 0;
  const std::int64_t rate = wave.samplingRate;
  // 100000 samples at 48000 give 2 * 1000 for the whole seconds and 4000 * 1000 / 48000 = 83 for
  // the rest: 2083 ms.
  return wave.sampleCount / rate * 1000 + wave.sampleCount % rate * 1000 / rate;
}
}  // namespace

SilentAudioDevice::SheetLoad SilentAudioDevice::PlanLoad(const CueSheetData& data) const {
  SheetLoad load;
  load.waveform = DecodedWaveform::ReadInfo(data.bytes);
  return load;
}

void SilentAudioDevice::Update() {
  const double now = Now();
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A load without delay is due at the time of its registration, so the next Update finishes it.
    if (now < it->second.dueAt) {
      ++it;
      continue;
    }
    const SheetLoad& load = it->second.load;
    if (load.waveform) {
      sheets_.Loaded(it->first, *load.waveform);
    } else {
      sheets_.Failed(it->first, load.waveform.error());
    }
    it = pending_.erase(it);
  }
  players_.ForEachRunning([&](PlaybackId, Playback& playback) {
    playback.status = PlaybackStatus::Playing;
    double at = now;
    if (!playback.params.loop) {
      // A cue of 5000 ms begun at 2000 ms has 3 s left; started at 10 with a pre-delay of 500 ms,
      // it ends at 13.5. A start position past the end leaves nothing to play.
      const double remaining = static_cast<double>(playback.voice.lengthMs - playback.params.startTimeMs) / 1000.0;
      const double endsAt = playback.voice.startedAt + static_cast<double>(playback.params.preDelayMs) / 1000.0 +
                            std::max(remaining, 0.0);
      if (now >= endsAt) {
        playback.status = PlaybackStatus::Removed;
        // The last times are read at the end itself, so they do not depend on how late this Update
        // came.
        at = endsAt;
      }
    }
    TakeTimes(playback, at);
  });

  pcmVoices_.Prune();
  // Counted from `pcmStart_` rather than from the last Update, so that fractions of a frame are
  // not lost: steps of 0.01001 s take 480, 480 and then 481 frames.
  const auto due = static_cast<std::int64_t>(std::floor((now - pcmStart_) * kPcmRate + 1e-6));
  if (due > pcmFramesTaken_) {
    TakePcm(pcmVoices_, due - pcmFramesTaken_);
    pcmFramesTaken_ = due;
  }
}

void SilentAudioDevice::TakeTimes(Playback& playback, double at) const {
  // Negative during the pre-delay, which `elapsed` turns into 0. A looping playback counts on past
  // its length; any other stops at what was left from its start position.
  const double played = at - playback.voice.startedAt - static_cast<double>(playback.params.preDelayMs) / 1000.0;
  auto elapsed = [&](double seconds) {
    std::int64_t ms = std::max<std::int64_t>(ToMs(seconds), 0);
    if (playback.params.loop) return ms;
    return std::min(ms, std::max<std::int64_t>(playback.voice.lengthMs - playback.params.startTimeMs, 0));
  };
  // The second time lags by the output latency. That is 0 in this class, so the two agree unless a
  // derived device reports another.
  AudioPlayerBook<Voice>::SetPlayed(playback, elapsed(played), elapsed(played - OutputLatencyMs() / 1000.0));
}

void SilentAudioDevice::RegisterCueSheet(const CueSheetData& data) {
  if (!sheets_.Register(data.name)) return;
  SheetLoad load = PlanLoad(data);
  const double dueAt = Now() + load.delay;
  pending_[data.name] = PendingSheet{dueAt, std::move(load)};
}

void SilentAudioDevice::ReleaseCueSheet(std::string_view name) {
  if (!sheets_.Release(name)) return;
  // Without this, a later Update would report a load for a sheet that has been released.
  if (auto it = pending_.find(name); it != pending_.end()) pending_.erase(it);
}

void SilentAudioDevice::DisposePlayer(PlayerId player) {
  players_.DisposePlayer(player, [](PlaybackId, Playback&) {});
}

PlaybackId SilentAudioDevice::Start(PlayerId player) {
  auto [id, playback] = players_.Start(player);
  if (!playback) return id;
  playback->voice.startedAt = Now();
  if (std::optional<double> aligned = AlignedStart(playback->params)) playback->voice.startedAt = *aligned;
  // Must come before the lines below, which dereference the cue and the sheet's waveform
  // unchecked.
  if (!sheets_.CanPlay(playback->params.cue)) {
    AudioPlayerBook<Voice>::Refuse(*playback);
    return id;
  }
  const WaveformInfo wave = *sheets_.FirstWaveformInfo(playback->params.cue->sheet);
  playback->voice.lengthMs = LengthMs(wave);
  return id;
}

std::optional<double> SilentAudioDevice::AlignedStart(const AudioPlayerParams& params) const {
  if (params.alignTo == PlaybackId::None) return std::nullopt;
  const Playback* reference = players_.Find(params.alignTo);
  // A looping reference passes the same position repeatedly, so it gives no single moment to align
  // to.
  if (!reference || reference->status == PlaybackStatus::Removed || reference->params.loop) return std::nullopt;
  // The reference's first sample left at its start plus its pre-delay, from its start position on.
  const double referenceFirst = reference->voice.startedAt + static_cast<double>(reference->params.preDelayMs) / 1000.0;
  // A reference started at 10 with a pre-delay of 0.5 s, from position 2 s, reaches position 5 s
  // at 10.5 + 5 - 2 = 13.5.
  const double moment =
      referenceFirst + params.alignPosition - static_cast<double>(reference->params.startTimeMs) / 1000.0;
  // A moment already played out: the sound starts now (its first sample after its own pre-delay).
  const double preDelay = static_cast<double>(params.preDelayMs) / 1000.0;
  // At clock 20 with a pre-delay of 0.5 s, a moment of 13.5 becomes 19.5, which puts the first
  // sample at 20.
  return std::max(moment, Now() - preDelay);
}

void SilentAudioDevice::UpdateAll(PlayerId player) {
  players_.UpdateAll(player, [](PlaybackId, Playback&) {});
}

void SilentAudioDevice::Stop(PlayerId player) {
  // Read once, so that all the player's playbacks stop at the same moment.
  const double now = Now();
  players_.RemoveAll(player, [&](PlaybackId, Playback& playback) { TakeTimes(playback, now); });
}

void SilentAudioDevice::StopPlayback(PlaybackId playback) {
  const double now = Now();
  players_.Remove(playback, [&](PlaybackId, Playback& p) { TakeTimes(p, now); });
}

}  // namespace engine
