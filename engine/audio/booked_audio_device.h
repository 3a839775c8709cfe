// What every audio device keeps alike: its cue sheets (CueSheetRegistry), its players and playbacks
// (AudioPlayerBook, with the device's own record beside each playback) and its categories, and the
// calls that only read or set them. A device adds how sheets load, how playbacks start and stop, how
// their time passes, and what a category change does to its sound.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/audio/audio_categories.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player_book.h"
#include "engine/audio/cue_sheet_registry.h"

namespace engine {

template <class Voice = std::monostate>
class BookedAudioDevice : public AudioDevice {
 public:
  CueSheetStatus GetCueSheetStatus(std::string_view name) const override { return sheets_.Status(name); }
  std::optional<CueId> FirstCue(std::string_view sheet) const override { return sheets_.FirstCue(sheet); }
  std::optional<WaveformInfo> FirstWaveformInfo(std::string_view sheet) const override {
    return sheets_.FirstWaveformInfo(sheet);
  }

  PlayerId CreatePlayer(bool useSyncedTimer) override { return players_.CreatePlayer(useSyncedTimer); }
  void SetCue(PlayerId player, const CueId& cue) override { players_.SetCue(player, cue); }
  void SetStartTime(PlayerId player, std::int64_t milliseconds) override {
    players_.SetStartTime(player, milliseconds);
  }
  void SetPreDelayTime(PlayerId player, std::int64_t milliseconds) override {
    players_.SetPreDelayTime(player, milliseconds);
  }
  void SetVolume(PlayerId player, float volume) override { players_.SetVolume(player, volume); }
  void SetLoop(PlayerId player, bool loop) override { players_.SetLoop(player, loop); }
  void SetCategory(PlayerId player, std::string_view category) override { players_.SetCategory(player, category); }
  void SetStartAlignment(PlayerId player, PlaybackId reference, double position) override {
    players_.SetStartAlignment(player, reference, position);
  }

  PlaybackStatus GetStatus(PlaybackId playback) const override { return players_.Status(playback); }
  std::int64_t GetTime(PlaybackId playback) const override { return players_.Time(playback); }
  std::int64_t GetTimeSyncedWithAudio(PlaybackId playback) const override { return players_.SyncedTime(playback); }

  void SetCategoryVolume(std::string_view category, float volume) override {
    categories_.SetVolume(category, volume);
    CategoryChanged(category);
  }
  float CategoryVolume(std::string_view category) const override { return categories_.Get(category).volume; }
  void SetCategoryLowpass(std::string_view category, float amount) override {
    categories_.SetLowpass(category, amount);
    CategoryChanged(category);
  }
  float CategoryLowpass(std::string_view category) const override { return categories_.Get(category).lowpass; }

 protected:
  // After a category's volume or low-pass changed: a device that mixes applies it.
  virtual void CategoryChanged(std::string_view category) {}

  const AudioPlayerBook<Voice>& players() const { return players_; }
  const CueSheetRegistry& sheets() const { return sheets_; }

  CueSheetRegistry sheets_;
  AudioPlayerBook<Voice> players_;
  AudioCategories categories_;
};

}  // namespace engine
