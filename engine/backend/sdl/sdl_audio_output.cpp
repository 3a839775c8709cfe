#include "engine/backend/sdl/sdl_audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

SdlAudioOutput::SdlAudioOutput(Options options)
    : rate_(options.rate), bufferFrames_(options.bufferFrames), latencyFrames_(options.bufferFrames), mixer_(options.rate) {}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOutput::Open() {
  if (device_ != 0) return true;
  if (!subsystemStarted_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Error(std::string("Audio output could not start: ") + SDL_GetError());
      return false;
    }
    subsystemStarted_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames_);
  want.callback = [](void* self, Uint8* stream, int length) { Callback(self, stream, length); };
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to the hardware's format, so the mixer's rate is the stream's.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Log::Error(std::string("Audio output could not open: ") + SDL_GetError());
    return false;
  }
  latencyFrames_ = have.samples;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Callback(void* self, std::uint8_t* stream, int length) {
  auto* output = static_cast<SdlAudioOutput*>(self);
  const int frames = length / static_cast<int>(sizeof(float) * 2);
  std::lock_guard lock(output->mixerMutex_);
  output->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

std::int64_t SdlAudioOutput::FramesToMs(std::int64_t frames) const { return frames * 1000 / rate_; }

int SdlAudioOutput::OutputLatencyMs() const { return static_cast<int>(FramesToMs(latencyFrames_)); }

void SdlAudioOutput::Update() {
  FinishLoads();
  ReadVoices();
}

void SdlAudioOutput::FinishLoads() {
  using namespace std::chrono_literals;
  for (auto& [name, sheet] : sheets_) {
    if (sheet.status != CueSheetStatus::Loading || !sheet.pending.valid()) continue;
    if (sheet.pending.wait_for(0s) != std::future_status::ready) continue;
    DecodedWaveform::Result result = sheet.pending.get();
    if (result.waveform) {
      sheet.waveform = std::move(result.waveform);
      sheet.status = CueSheetStatus::Loaded;
    } else {
      sheet.status = CueSheetStatus::Failed;
      Log::Error("Audio: cue sheet \"" + name + "\" could not be loaded: " + result.error);
    }
  }
  abandoned_.remove_if([](auto& f) { return f.wait_for(0s) == std::future_status::ready; });
}

void SdlAudioOutput::ReadVoices() {
  std::vector<AudioMixer::VoiceState>& states = voiceStates_;
  {
    std::lock_guard lock(mixerMutex_);
    mixer_.Collect(states);
    framesHanded_ = mixer_.FramesHanded();
  }
  for (const auto& state : states) {
    auto it = playbacks_.find(state.id);
    if (it == playbacks_.end() || it->second.status == PlaybackStatus::Removed) continue;
    Playback& playback = it->second;
    playback.status = state.finished ? PlaybackStatus::Removed : PlaybackStatus::Playing;
    playback.timeMs = playback.startMs + FramesToMs(state.framesPlayed);
    std::int64_t heard = 0;
    if (state.audibleFrom >= 0) {
      heard = std::clamp<std::int64_t>(framesHanded_ - latencyFrames_ - state.audibleFrom, 0, state.framesPlayed);
    }
    playback.syncedMs = playback.synced ? playback.startMs + FramesToMs(heard) : kNoSyncedTime;
  }
}

void SdlAudioOutput::RegisterCueSheet(const CueSheetData& data) {
  auto [it, added] = sheets_.try_emplace(data.name);
  Sheet& sheet = it->second;
  ++sheet.registrations;
  if (!added) return;
  sheet.pending = std::async(std::launch::async, [bytes = data.bytes, rate = rate_] {
    return DecodedWaveform::Decode(bytes, rate);
  });
}

void SdlAudioOutput::ReleaseCueSheet(std::string_view name) {
  auto it = sheets_.find(name);
  if (it == sheets_.end()) return;
  if (--it->second.registrations > 0) return;
  if (it->second.pending.valid()) abandoned_.push_back(std::move(it->second.pending));
  // Playbacks of the sheet keep its samples alive until they end.
  sheets_.erase(it);
}

CueSheetStatus SdlAudioOutput::GetCueSheetStatus(std::string_view name) const {
  auto it = sheets_.find(name);
  return it == sheets_.end() ? CueSheetStatus::None : it->second.status;
}

std::optional<CueId> SdlAudioOutput::FirstCue(std::string_view sheet) const {
  if (GetCueSheetStatus(sheet) != CueSheetStatus::Loaded) return std::nullopt;
  return CueId{std::string(sheet), 0};
}

std::optional<WaveformInfo> SdlAudioOutput::FirstWaveformInfo(std::string_view sheet) const {
  auto it = sheets_.find(sheet);
  if (it == sheets_.end() || it->second.status != CueSheetStatus::Loaded) return std::nullopt;
  return it->second.waveform->info;
}

AudioPlayerParams* SdlAudioOutput::FindPlayer(PlayerId player) {
  auto it = players_.find(static_cast<std::uint32_t>(player));
  return it == players_.end() ? nullptr : &it->second;
}

PlayerId SdlAudioOutput::CreatePlayer(bool useSyncedTimer) {
  PlayerId id{nextPlayer_++};
  players_[static_cast<std::uint32_t>(id)].useSyncedTimer = useSyncedTimer;
  return id;
}

void SdlAudioOutput::DisposePlayer(PlayerId player) {
  if (!FindPlayer(player)) return;
  Stop(player);
  std::erase_if(playbacks_, [player](const auto& entry) { return entry.second.player == player; });
  players_.erase(static_cast<std::uint32_t>(player));
}

void SdlAudioOutput::SetCue(PlayerId player, const CueId& cue) {
  if (auto* p = FindPlayer(player)) p->cue = cue;
}
void SdlAudioOutput::SetStartTime(PlayerId player, std::int64_t milliseconds) {
  if (auto* p = FindPlayer(player)) p->startTimeMs = std::max<std::int64_t>(milliseconds, 0);
}
void SdlAudioOutput::SetPreDelayTime(PlayerId player, std::int64_t milliseconds) {
  if (auto* p = FindPlayer(player)) p->preDelayMs = std::max<std::int64_t>(milliseconds, 0);
}
void SdlAudioOutput::SetVolume(PlayerId player, float volume) {
  if (auto* p = FindPlayer(player)) p->volume = std::isnan(volume) ? 0.0f : std::max(volume, 0.0f);
}
void SdlAudioOutput::SetLoop(PlayerId player, bool loop) {
  if (auto* p = FindPlayer(player)) p->loop = loop;
}
void SdlAudioOutput::SetCategory(PlayerId player, std::string_view category) {
  if (auto* p = FindPlayer(player)) p->category = std::string(category);
}

PlaybackId SdlAudioOutput::Start(PlayerId player) {
  AudioPlayerParams* params = FindPlayer(player);
  if (!params) return PlaybackId::None;
  std::erase_if(playbacks_, [player](const auto& entry) {
    return entry.second.player == player && entry.second.status == PlaybackStatus::Removed;
  });
  std::uint32_t id = nextPlayback_++;
  Playback& playback = playbacks_[id];
  playback.player = player;
  playback.synced = params->useSyncedTimer;
  playback.startMs = params->startTimeMs;
  playback.timeMs = params->startTimeMs;
  playback.syncedMs = params->useSyncedTimer ? params->startTimeMs : kNoSyncedTime;

  auto sheet = params->cue ? sheets_.find(params->cue->sheet) : sheets_.end();
  if (sheet == sheets_.end() || sheet->second.status != CueSheetStatus::Loaded || params->cue->index != 0) {
    Log::Warning("Audio: a playback was refused because its player has no loaded cue");
    playback.status = PlaybackStatus::Removed;
    return PlaybackId{id};
  }
  AudioMixer::VoiceStart voice;
  voice.id = id;
  voice.waveform = sheet->second.waveform;
  voice.startFrame = params->startTimeMs * rate_ / 1000;
  voice.preDelayFrames = params->preDelayMs * rate_ / 1000;
  voice.volume = params->volume;
  voice.loop = params->loop;
  voice.category = params->category;
  AudioCategories::Settings settings = categories_.Get(params->category);
  std::lock_guard lock(mixerMutex_);
  mixer_.SetCategory(params->category, settings);
  mixer_.AddVoice(std::move(voice));
  return PlaybackId{id};
}

void SdlAudioOutput::UpdateAll(PlayerId player) {
  AudioPlayerParams* params = FindPlayer(player);
  if (!params) return;
  std::lock_guard lock(mixerMutex_);
  for (const auto& [id, playback] : playbacks_) {
    if (playback.player == player && playback.status != PlaybackStatus::Removed) {
      mixer_.SetVoiceParams(id, params->volume, params->loop);
    }
  }
}

void SdlAudioOutput::RemoveVoice(PlaybackId id, Playback& playback) {
  if (playback.status == PlaybackStatus::Removed) return;
  {
    std::lock_guard lock(mixerMutex_);
    mixer_.RemoveVoice(static_cast<std::uint32_t>(id));
  }
  playback.status = PlaybackStatus::Removed;
}

void SdlAudioOutput::Stop(PlayerId player) {
  for (auto& [id, playback] : playbacks_) {
    if (playback.player == player) RemoveVoice(PlaybackId{id}, playback);
  }
}

void SdlAudioOutput::StopPlayback(PlaybackId playback) {
  auto it = playbacks_.find(static_cast<std::uint32_t>(playback));
  if (it != playbacks_.end()) RemoveVoice(playback, it->second);
}

PlaybackStatus SdlAudioOutput::GetStatus(PlaybackId playback) const {
  auto it = playbacks_.find(static_cast<std::uint32_t>(playback));
  return it == playbacks_.end() ? PlaybackStatus::Removed : it->second.status;
}

std::int64_t SdlAudioOutput::GetTime(PlaybackId playback) const {
  auto it = playbacks_.find(static_cast<std::uint32_t>(playback));
  return it == playbacks_.end() ? 0 : it->second.timeMs;
}

std::int64_t SdlAudioOutput::GetTimeSyncedWithAudio(PlaybackId playback) const {
  auto it = playbacks_.find(static_cast<std::uint32_t>(playback));
  return it == playbacks_.end() ? 0 : it->second.syncedMs;
}

void SdlAudioOutput::SetCategoryVolume(std::string_view category, float volume) {
  categories_.SetVolume(category, volume);
  std::lock_guard lock(mixerMutex_);
  mixer_.SetCategory(std::string(category), categories_.Get(category));
}

float SdlAudioOutput::CategoryVolume(std::string_view category) const { return categories_.Get(category).volume; }

void SdlAudioOutput::SetCategoryLowpass(std::string_view category, float amount) {
  categories_.SetLowpass(category, amount);
  std::lock_guard lock(mixerMutex_);
  mixer_.SetCategory(std::string(category), categories_.Get(category));
}

float SdlAudioOutput::CategoryLowpass(std::string_view category) const { return categories_.Get(category).lowpass; }

}  // namespace engine
