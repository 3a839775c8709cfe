// The players of an audio device and the playbacks they started, kept the same way by every device:
// each player's parameters for its next start (clamped as they are set), each playback's status and
// times, the start that first forgets the player's removed playbacks, and the reads of unknown
// playbacks (Removed, times 0). A device keeps beside each playback what it needs to make the sound
// (`Voice`), and reports how far a playback has got through SetPlayed(). Main thread only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player_params.h"
#include "engine/core/log.h"

namespace engine {

template <class Voice = std::monostate>
class AudioPlayerBook {
 public:
  struct Playback {
    PlayerId player = PlayerId::None;
    PlaybackStatus status = PlaybackStatus::Preparing;
    AudioPlayerParams params;  // as at the start; volume and loop as last applied by UpdateAll
    std::int64_t timeMs = 0;
    std::int64_t syncedMs = 0;  // AudioDevice::kNoSyncedTime without the synchronised timer
    Voice voice{};
  };

  PlayerId CreatePlayer(bool useSyncedTimer) {
    PlayerId id{nextPlayer_++};
    players_[static_cast<std::uint32_t>(id)].useSyncedTimer = useSyncedTimer;
    spareEntries_.try_emplace(static_cast<std::uint32_t>(id));
    return id;
  }
  // Removes the player's playbacks (through `stopVoice`, see Remove) and forgets the player with them.
  template <class StopVoice>
  void DisposePlayer(PlayerId player, StopVoice&& stopVoice) {
    if (!FindPlayer(player)) return;
    RemoveAll(player, stopVoice);
    std::erase_if(playbacks_, [player](const auto& entry) { return entry.second.player == player; });
    spareEntries_.erase(static_cast<std::uint32_t>(player));
    players_.erase(static_cast<std::uint32_t>(player));
  }
  const AudioPlayerParams* FindPlayer(PlayerId player) const {
    auto it = players_.find(static_cast<std::uint32_t>(player));
    return it == players_.end() ? nullptr : &it->second;
  }

  void SetCue(PlayerId player, const CueId& cue) {
    if (auto* p = MutablePlayer(player)) p->cue = cue;
  }
  void SetStartTime(PlayerId player, std::int64_t milliseconds) {
    if (auto* p = MutablePlayer(player)) p->startTimeMs = std::max<std::int64_t>(milliseconds, 0);
  }
  void SetPreDelayTime(PlayerId player, std::int64_t milliseconds) {
    if (auto* p = MutablePlayer(player)) p->preDelayMs = std::max<std::int64_t>(milliseconds, 0);
  }
  void SetVolume(PlayerId player, float volume) {
    if (auto* p = MutablePlayer(player)) p->volume = std::isnan(volume) ? 0.0f : std::max(volume, 0.0f);
  }
  void SetLoop(PlayerId player, bool loop) {
    if (auto* p = MutablePlayer(player)) p->loop = loop;
  }
  void SetCategory(PlayerId player, std::string_view category) {
    if (auto* p = MutablePlayer(player)) p->category = std::string(category);
  }
  void SetStartAlignment(PlayerId player, PlaybackId reference, double position) {
    if (auto* p = MutablePlayer(player)) {
      p->alignTo = reference;
      p->alignPosition = std::isfinite(position) ? position : 0.0;
    }
  }

  // A new playback with the player's parameters, both times at its start position; {None, nullptr} for
  // an unknown player. The player's removed playbacks are forgotten first, so that a player started
  // again and again keeps only what still runs. The new playback takes the entry the player was made
  // with or one of its removed ones, so that a player started for every hit allocates nothing.
  std::pair<PlaybackId, Playback*> Start(PlayerId player) {
    const AudioPlayerParams* params = FindPlayer(player);
    if (!params) return {PlaybackId::None, nullptr};
    auto entry = spareEntries_.extract(static_cast<std::uint32_t>(player));
    for (auto it = playbacks_.begin(); it != playbacks_.end();) {
      auto next = std::next(it);
      if (it->second.player == player && it->second.status == PlaybackStatus::Removed) {
        if (entry) {
          playbacks_.erase(it);
        } else {
          entry = playbacks_.extract(it);
        }
      }
      it = next;
    }
    std::uint32_t id = nextPlayback_++;
    if (entry) {
      entry.key() = id;
      entry.mapped().status = PlaybackStatus::Preparing;
      entry.mapped().voice = Voice{};
      playbacks_.insert(std::move(entry));
    }
    Playback& playback = playbacks_[id];
    playback.player = player;
    playback.params = *params;
    SetPlayed(playback, 0, 0);
    return {PlaybackId{id}, &playback};
  }

  // Marks a playback that has nothing to play (no loaded cue) removed at once, and says why.
  static void Refuse(Playback& playback) {
    Log::Warning("Audio: a playback was refused because its player has no loaded cue");
    playback.status = PlaybackStatus::Removed;
  }

  // Applies the player's volume and loop to its running playbacks; `applied(id, playback)` follows each,
  // for the device to pass them on to the sound.
  template <class Applied>
  void UpdateAll(PlayerId player, Applied&& applied) {
    const AudioPlayerParams* params = FindPlayer(player);
    if (!params) return;
    for (auto& [id, playback] : playbacks_) {
      if (playback.player != player || playback.status == PlaybackStatus::Removed) continue;
      playback.params.volume = params->volume;
      playback.params.loop = params->loop;
      applied(PlaybackId{id}, playback);
    }
  }

  // Marks the playback removed; `stopVoice(id, playback)` runs just before, for the device to silence
  // it and take its last times. The times then hold. Nothing happens to an unknown or removed playback.
  template <class StopVoice>
  void Remove(PlaybackId id, StopVoice&& stopVoice) {
    auto it = playbacks_.find(static_cast<std::uint32_t>(id));
    if (it == playbacks_.end() || it->second.status == PlaybackStatus::Removed) return;
    stopVoice(id, it->second);
    it->second.status = PlaybackStatus::Removed;
  }
  template <class StopVoice>
  void RemoveAll(PlayerId player, StopVoice&& stopVoice) {
    for (auto& [id, playback] : playbacks_) {
      if (playback.player != player || playback.status == PlaybackStatus::Removed) continue;
      stopVoice(PlaybackId{id}, playback);
      playback.status = PlaybackStatus::Removed;
    }
  }

  // Every playback that is not removed, as `f(id, playback)`; `f` may set its status and times.
  template <class F>
  void ForEachRunning(F&& f) {
    for (auto& [id, playback] : playbacks_) {
      if (playback.status != PlaybackStatus::Removed) f(PlaybackId{id}, playback);
    }
  }

  Playback* Find(PlaybackId id) {
    auto it = playbacks_.find(static_cast<std::uint32_t>(id));
    return it == playbacks_.end() ? nullptr : &it->second;
  }
  const Playback* Find(PlaybackId id) const {
    auto it = playbacks_.find(static_cast<std::uint32_t>(id));
    return it == playbacks_.end() ? nullptr : &it->second;
  }

  // How far the playback has got past its start position: what the device has played and what the
  // listener has heard, in ms (loops keep counting).
  static void SetPlayed(Playback& playback, std::int64_t playedMs, std::int64_t heardMs) {
    const std::int64_t start = playback.params.startTimeMs;
    playback.timeMs = start + playedMs;
    playback.syncedMs = playback.params.useSyncedTimer ? start + heardMs : AudioDevice::kNoSyncedTime;
  }

  PlaybackStatus Status(PlaybackId id) const {
    const Playback* p = Find(id);
    return p ? p->status : PlaybackStatus::Removed;
  }
  std::int64_t Time(PlaybackId id) const {
    const Playback* p = Find(id);
    return p ? p->timeMs : 0;
  }
  std::int64_t SyncedTime(PlaybackId id) const {
    const Playback* p = Find(id);
    return p ? p->syncedMs : 0;
  }

 private:
  AudioPlayerParams* MutablePlayer(PlayerId player) {
    auto it = players_.find(static_cast<std::uint32_t>(player));
    return it == players_.end() ? nullptr : &it->second;
  }

  std::unordered_map<std::uint32_t, AudioPlayerParams> players_;
  std::unordered_map<std::uint32_t, Playback> playbacks_;
  // By player: the entry its first playback takes, made with the player.
  std::unordered_map<std::uint32_t, Playback> spareEntries_;
  std::uint32_t nextPlayer_ = 1;
  std::uint32_t nextPlayback_ = 1;
};

}  // namespace engine
