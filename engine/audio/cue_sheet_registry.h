// The cue sheets an audio device holds, kept the same way by every device: each name counted per
// registration, its load status, and the waveform as the file stores it once loaded. The device reads
// the bytes its own way and reports the outcome here; a failure is logged here too, so that every
// device says it in the same words. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_device.h"

namespace engine {

class CueSheetRegistry {
 public:
  // True for the first registration of the name: the device starts reading the sheet then.
  bool Register(std::string_view name);
  // True when the last registration goes: the device drops what it reads or holds for the sheet. One
  // release too many does nothing.
  bool Release(std::string_view name);
  // A sheet still loading becomes Loaded, or Failed with `error` logged.
  void Loaded(std::string_view name, WaveformInfo waveform);
  void Failed(std::string_view name, std::string_view error);

  CueSheetStatus Status(std::string_view name) const;
  int Registrations(std::string_view name) const;
  // Empty until the sheet is loaded.
  std::optional<CueId> FirstCue(std::string_view name) const;
  std::optional<WaveformInfo> FirstWaveformInfo(std::string_view name) const;
  // Whether a playback of `cue` can start: it is the one cue of a loaded sheet.
  bool CanPlay(const std::optional<CueId>& cue) const;

 private:
  struct Sheet {
    int registrations = 0;
    CueSheetStatus status = CueSheetStatus::Loading;
    WaveformInfo waveform;
  };

  Sheet* Loading(std::string_view name);

  std::map<std::string, Sheet, std::less<>> sheets_;
};

}  // namespace engine
