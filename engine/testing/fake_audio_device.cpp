/*
 * Adds scripted cue sheet loads, a count of started playbacks and a recording of PCM output to the
 * silent device, which does the rest.
 */
#include "engine/testing/fake_audio_device.h"

#include <memory>

namespace engine::testing {

FakeAudioDevice& FakeAudioDevice::InstallIn(AudioService& audio) {
  auto device = std::make_unique<FakeAudioDevice>();
  // Taken before the move; the device stays at the same heap address.
  FakeAudioDevice& fake = *device;
  audio.Install(std::move(device));
  return fake;
}

void FakeAudioDevice::ScriptCueSheet(std::string name, CueSheetScript script) {
  scripts_[std::move(name)] = std::move(script);
}

SilentAudioDevice::SheetLoad FakeAudioDevice::PlanLoad(const CueSheetData& data) const {
  auto it = scripts_.find(data.name);
  if (it == scripts_.end()) return SilentAudioDevice::PlanLoad(data);
  const CueSheetScript& script = it->second;
  SheetLoad load;
  // A scripted failure wins over a scripted waveform; with neither, the sheet's own bytes decide.
  if (script.fail) {
    load.waveform = Error("scripted failure");
  } else if (script.waveform) {
    load.waveform = *script.waveform;
  } else {
    load = SilentAudioDevice::PlanLoad(data);
  }
  // The scripted delay applies to failures too.
  load.delay = script.loadDelay;
  return load;
}

PlaybackId FakeAudioDevice::Start(PlayerId player) {
  PlaybackId playback = SilentAudioDevice::Start(player);
  if (playback != PlaybackId::None) ++startCount_;
  return playback;
}

void FakeAudioDevice::TakePcm(PcmVoiceMix& voices, std::int64_t frames) {
  if (voices.count() == 0) return;
  const std::size_t at = pcmHeard_.size();
  // Two samples per frame: 480 frames append 960 zeros, which the voices are mixed into.
  pcmHeard_.resize(at + static_cast<std::size_t>(frames) * 2, 0.0f);
  voices.MixInto(pcmHeard_.data() + at, static_cast<int>(frames));
}

}  // namespace engine::testing
