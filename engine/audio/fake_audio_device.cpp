/*
 * Plays no sound: it works out loads, playback states and times from clock_, which AdvanceClock
 * moves forward. RegisterCueSheet and Start note when things begin, and Update turns sheets and
 * playbacks to their next status once the clock has reached it. Times are computed when asked for,
 * so they follow the clock at once, while loads and natural ends show only after the next Update.
 * A removed playback keeps its record, and so its last times, until its player starts again or is
 * disposed of.
 */
#include "engine/audio/fake_audio_device.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/decoded_waveform.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Clock values are sums of test steps; keep 2.9999999 from reading as 2 999 ms.
std::int64_t ToMs(double seconds) { return static_cast<std::int64_t>(std::floor(seconds * 1000.0 + 1e-6)); }
}  // namespace

// Must come before the sheet's first registration, which is when the script is read; a later
// change leaves a registered sheet as it is.
void FakeAudioDevice::ScriptCueSheet(std::string name, CueSheetScript script) {
  scripts_[std::move(name)] = std::move(script);
}

void FakeAudioDevice::AdvanceClock(double seconds) { clock_ += std::max(seconds, 0.0); }

const FakeAudioDevice::FakePlayback* FakeAudioDevice::FindPlayback(PlaybackId playback) const {
  auto it = playbacks_.find(static_cast<std::uint32_t>(playback));
  return it == playbacks_.end() ? nullptr : &it->second;
}

const AudioPlayerParams* FakeAudioDevice::FindPlayer(PlayerId player) const {
  auto it = players_.find(static_cast<std::uint32_t>(player));
  return it == players_.end() ? nullptr : &it->second;
}

// Null for an unknown player, which makes the setters below do nothing. What they set is copied by
// the next Start; a running playback takes over only volume and loop, through UpdateAll.
AudioPlayerParams* FakeAudioDevice::MutablePlayer(PlayerId player) {
  auto it = players_.find(static_cast<std::uint32_t>(player));
  return it == players_.end() ? nullptr : &it->second;
}

int FakeAudioDevice::CueSheetRegistrations(std::string_view name) const {
  auto it = sheets_.find(name);
  return it == sheets_.end() ? 0 : it->second.registrations;
}

void FakeAudioDevice::Update() {
  for (auto& [name, sheet] : sheets_) {
    // Registering fixes only the outcome and readyAt. The status turns here, so even a delay of 0
    // needs an Update.
    if (sheet.status != CueSheetStatus::Loading || clock_ < sheet.readyAt) continue;
    if (sheet.fail) {
      sheet.status = CueSheetStatus::Failed;
      Log::Error("Audio: cue sheet \"" + name + "\" could not be loaded: " + sheet.error);
    } else {
      sheet.status = CueSheetStatus::Loaded;
    }
  }
  for (auto& [id, playback] : playbacks_) {
    if (playback.status == PlaybackStatus::Removed) continue;
    // Set during the pre-delay as well. A playback whose whole length fits in one clock step goes
    // to Playing and on to Removed in the same pass.
    playback.status = PlaybackStatus::Playing;
    if (playback.params.loop) continue;
    double remaining = static_cast<double>(playback.lengthMs - playback.params.startTimeMs) / 1000.0;
    // Started at 1.0 s with a pre-delay of 500 ms, a length of 2000 ms and a start time of 500 ms,
    // it ends at 1.0 + 0.5 + 1.5 = 3.0 s. A start time past the length leaves nothing to play, so
    // it ends with the pre-delay.
    double endsAt = playback.startedAt + static_cast<double>(playback.params.preDelayMs) / 1000.0 + std::max(remaining, 0.0);
    if (clock_ >= endsAt) {
      playback.status = PlaybackStatus::Removed;
      // The computed end rather than clock_, so the held time does not depend on how far the clock
      // stepped past it.
      playback.endedAt = endsAt;
    }
  }
}

void FakeAudioDevice::RegisterCueSheet(const CueSheetData& data) {
  auto [it, added] = sheets_.try_emplace(data.name);
  Sheet& sheet = it->second;
  ++sheet.registrations;
  // Later registrations only add to the count; their bytes are not looked at.
  if (!added) return;
  auto script = scripts_.find(data.name);
  CueSheetScript plan = script == scripts_.end() ? CueSheetScript{} : script->second;
  sheet.readyAt = clock_ + plan.loadDelay;
  // A scripted failure wins over a scripted waveform, and the bytes are read only when the script
  // gives neither. Failures are just noted here, so they too wait out the load delay before Update
  // reports them.
  if (plan.fail) {
    sheet.fail = true;
    sheet.error = "scripted failure";
  } else if (plan.waveform) {
    sheet.waveform = *plan.waveform;
  } else if (auto info = DecodedWaveform::ReadInfo(data.bytes, &sheet.error)) {
    sheet.waveform = *info;
  } else {
    sheet.fail = true;
  }
}

// Playbacks already started run on after the last release, since Start copied the length they
// need.
void FakeAudioDevice::ReleaseCueSheet(std::string_view name) {
  auto it = sheets_.find(name);
  if (it != sheets_.end() && --it->second.registrations <= 0) sheets_.erase(it);
}

CueSheetStatus FakeAudioDevice::GetCueSheetStatus(std::string_view name) const {
  auto it = sheets_.find(name);
  return it == sheets_.end() ? CueSheetStatus::None : it->second.status;
}

std::optional<CueId> FakeAudioDevice::FirstCue(std::string_view sheet) const {
  if (GetCueSheetStatus(sheet) != CueSheetStatus::Loaded) return std::nullopt;
  return CueId{std::string(sheet), 0};
}

std::optional<WaveformInfo> FakeAudioDevice::FirstWaveformInfo(std::string_view sheet) const {
  auto it = sheets_.find(sheet);
  if (it == sheets_.end() || it->second.status != CueSheetStatus::Loaded) return std::nullopt;
  return it->second.waveform;
}

PlayerId FakeAudioDevice::CreatePlayer(bool useSyncedTimer) {
  PlayerId id{nextPlayer_++};
  players_[static_cast<std::uint32_t>(id)].useSyncedTimer = useSyncedTimer;
  spareEntries_.try_emplace(static_cast<std::uint32_t>(id));
  return id;
}

void FakeAudioDevice::DisposePlayer(PlayerId player) {
  if (!FindPlayer(player)) return;
  // Erased rather than marked, so the player's playbacks read as Removed with times of 0 from now
  // on instead of holding their last times.
  std::erase_if(playbacks_, [player](const auto& entry) { return entry.second.player == player; });
  spareEntries_.erase(static_cast<std::uint32_t>(player));
  players_.erase(static_cast<std::uint32_t>(player));
}

void FakeAudioDevice::SetCue(PlayerId player, const CueId& cue) {
  if (auto* p = MutablePlayer(player)) p->cue = cue;
}
void FakeAudioDevice::SetStartTime(PlayerId player, std::int64_t milliseconds) {
  if (auto* p = MutablePlayer(player)) p->startTimeMs = std::max<std::int64_t>(milliseconds, 0);
}
void FakeAudioDevice::SetPreDelayTime(PlayerId player, std::int64_t milliseconds) {
  if (auto* p = MutablePlayer(player)) p->preDelayMs = std::max<std::int64_t>(milliseconds, 0);
}
void FakeAudioDevice::SetVolume(PlayerId player, float volume) {
  // NaN is caught first because std::max would hand it back: its comparison with 0 is false.
  if (auto* p = MutablePlayer(player)) p->volume = std::isnan(volume) ? 0.0f : std::max(volume, 0.0f);
}
void FakeAudioDevice::SetLoop(PlayerId player, bool loop) {
  if (auto* p = MutablePlayer(player)) p->loop = loop;
}
void FakeAudioDevice::SetCategory(PlayerId player, std::string_view category) {
  if (auto* p = MutablePlayer(player)) p->category = std::string(category);
}

PlaybackId FakeAudioDevice::Start(PlayerId player) {
  AudioPlayerParams* params = MutablePlayer(player);
  if (!params) return PlaybackId::None;
  // The player's removed playbacks go. The new playback takes the entry the player was made with or
  // the first removed one, so that a player started for every hit allocates nothing in play.
  auto entry = spareEntries_.extract(static_cast<std::uint32_t>(player));
  for (auto it = playbacks_.begin(); it != playbacks_.end();) {
    // Taken before the entry is erased or extracted, which makes `it` invalid.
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
    // Clears the old record whole; an endedAt left from the earlier playback would freeze the new
    // one's times.
    entry.mapped() = FakePlayback{};
    playbacks_.insert(std::move(entry));
  }
  // Finds the entry just inserted, or makes one when none was free, as when the player's earlier
  // playbacks are all still running.
  FakePlayback& playback = playbacks_[id];
  playback.player = player;
  playback.params = *params;
  playback.startedAt = clock_;
  // Counts refused starts too.
  ++startCount_;

  auto sheet = params->cue ? sheets_.find(params->cue->sheet) : sheets_.end();
  if (sheet == sheets_.end() || sheet->second.status != CueSheetStatus::Loaded || params->cue->index != 0) {
    Log::Warning("Audio: a playback was refused because its player has no loaded cue");
    // The caller still gets a real id, which reads as Removed at once; None is returned only for
    // an unknown player.
    Remove(playback);
    return PlaybackId{id};
  }
  const WaveformInfo& wave = sheet->second.waveform;
  // Multiplied before the division to keep the milliseconds: 66150 samples at 44100 give 1500,
  // where dividing first would give 1000.
  playback.lengthMs = wave.samplingRate > 0 ? wave.sampleCount * 1000 / wave.samplingRate : 0;
  return PlaybackId{id};
}

void FakeAudioDevice::UpdateAll(PlayerId player) {
  const AudioPlayerParams* params = FindPlayer(player);
  if (!params) return;
  for (auto& [id, playback] : playbacks_) {
    if (playback.player != player || playback.status == PlaybackStatus::Removed) continue;
    playback.params.volume = params->volume;
    playback.params.loop = params->loop;
  }
}

void FakeAudioDevice::Remove(FakePlayback& playback) {
  // Keeps the first end time: stopping a playback that has already ended must not move the times
  // it holds.
  if (playback.status == PlaybackStatus::Removed) return;
  playback.status = PlaybackStatus::Removed;
  playback.endedAt = clock_;
}

void FakeAudioDevice::Stop(PlayerId player) {
  for (auto& [id, playback] : playbacks_) {
    if (playback.player == player) Remove(playback);
  }
}

void FakeAudioDevice::StopPlayback(PlaybackId playback) {
  auto it = playbacks_.find(static_cast<std::uint32_t>(playback));
  if (it != playbacks_.end()) Remove(it->second);
}

// Negative while the pre-delay still runs; PositionMs turns that into the start position.
double FakeAudioDevice::PlayedSeconds(const FakePlayback& playback, double at) const {
  return at - playback.startedAt - static_cast<double>(playback.params.preDelayMs) / 1000.0;
}

std::int64_t FakeAudioDevice::PositionMs(const FakePlayback& playback, double played) const {
  std::int64_t elapsed = std::max<std::int64_t>(ToMs(played), 0);
  if (!playback.params.loop) {
    // The clock may be past the end before Update notices, so the position is capped at the
    // length. Loops are not capped: a 2000 ms loop started from 0 reads 5000 after 5 s.
    elapsed = std::min(elapsed, std::max<std::int64_t>(playback.lengthMs - playback.params.startTimeMs, 0));
  }
  return playback.params.startTimeMs + elapsed;
}

PlaybackStatus FakeAudioDevice::GetStatus(PlaybackId playback) const {
  const FakePlayback* p = FindPlayback(playback);
  return p ? p->status : PlaybackStatus::Removed;
}

std::int64_t FakeAudioDevice::GetTime(PlaybackId playback) const {
  const FakePlayback* p = FindPlayback(playback);
  if (!p) return 0;
  // Once it has ended, a playback is read at its end time, so its position holds while the clock
  // goes on.
  double at = p->endedAt >= 0 ? p->endedAt : clock_;
  return PositionMs(*p, PlayedSeconds(*p, at));
}

std::int64_t FakeAudioDevice::GetTimeSyncedWithAudio(PlaybackId playback) const {
  const FakePlayback* p = FindPlayback(playback);
  if (!p) return 0;
  if (!p->params.useSyncedTimer) return kNoSyncedTime;
  double at = p->endedAt >= 0 ? p->endedAt : clock_;
  // Latency comes off before the clamp to 0: at 100 ms, 1.25 s played reads 1150 ms past the start
  // position, and 0.05 s played still reads the start position itself.
  return PositionMs(*p, PlayedSeconds(*p, at) - latencyMs_ / 1000.0);
}

// Kept only to be read back; no playback state or time here depends on a category.
void FakeAudioDevice::SetCategoryVolume(std::string_view category, float volume) {
  categories_.SetVolume(category, volume);
}
float FakeAudioDevice::CategoryVolume(std::string_view category) const { return categories_.Get(category).volume; }
void FakeAudioDevice::SetCategoryLowpass(std::string_view category, float amount) {
  categories_.SetLowpass(category, amount);
}
float FakeAudioDevice::CategoryLowpass(std::string_view category) const { return categories_.Get(category).lowpass; }

}  // namespace engine
