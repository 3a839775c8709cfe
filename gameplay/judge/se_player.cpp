/*
 * Plays hit sounds on rotating audio players and lets callers reach them without holding an
 * SEPlayer. Awake stores callables in the current runtime, and the static functions forward to
 * them when they are set. Each play then picks a player through NextPlayer, sets its start
 * alignment and volume, and only then starts it. BuildRings lays out playerList in the order that
 * NextPlayer's index arithmetic expects.
 */
#include "gameplay/judge/se_player.h"

#include "core/audio/addressable_audio_source.h"
#include "engine/audio/audio_service.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace qylvane {

namespace {

// The two static entry points, as process-wide state of the current runtime.
struct HitFxEntryPoints {
  std::function<void(int)> playHitFx;
  std::function<void(int, float)> playHitFxWithVolume;
  std::function<void(int, float, double)> playHitFxAt;
};

HitFxEntryPoints& EntryPoints() { return engine::Runtime::Current().Get<HitFxEntryPoints>(); }

}  // namespace

void SEPlayer::Awake() {
  EntryPoints().playHitFx = engine::Guarded(this, [this](int seIndex) { PlaySe(seIndex); });
  EntryPoints().playHitFxWithVolume =
      engine::Guarded(this, [this](int seIndex, float volume) { PlaySeWithVolume(seIndex, volume); });
  EntryPoints().playHitFxAt = engine::Guarded(
      this, [this](int seIndex, float volume, double songSeconds) { PlaySeAt(seIndex, volume, songSeconds); });
}

void SEPlayer::PlaySe(int seIndex) { PlaySeWithVolume(seIndex, 1.0f); }

AddressableAudioSource* SEPlayer::NextPlayer(int seIndex) {
  if (seIndex < 0 || seIndex >= static_cast<int>(_lastIndex.size())) return nullptr;
  // Advances before playing, so a fresh ring starts at its second player. For sound 1, a last
  // index of 0 gives player 11, and a last index of 9 wraps to 0 and gives player 10.
  _lastIndex[seIndex] = (_lastIndex[seIndex] + 1) % kPlayersPerSound;
  const size_t at = static_cast<size_t>(kPlayersPerSound * seIndex + _lastIndex[seIndex]);
  if (at >= playerList.size()) return nullptr;
  return playerList[at].Get();
}

void SEPlayer::PlaySeWithVolume(int seIndex, float volume) {
  AddressableAudioSource* player = NextPlayer(seIndex);
  if (!player) return;
  // The same player may have been aligned to the song by an earlier PlaySeAt; this replaces that
  // alignment so the sound is not tied to an old moment.
  engine::Runtime::Current().Get<engine::AudioService>().Device().SetStartAlignment(player->player(),
                                                                                    engine::PlaybackId::None, 0.0);
  player->SetVolume(volume);
  player->Play();
}

void SEPlayer::PlaySeAt(int seIndex, float volume, double songSeconds) {
  AddressableAudioSource* player = NextPlayer(seIndex);
  if (!player) return;
  engine::AudioDevice& device = engine::Runtime::Current().Get<engine::AudioService>().Device();
  const AddressableAudioSource* music = song.Get();
  const engine::PlaybackId reference = music ? music->playback() : engine::PlaybackId::None;
  // With an output latency of 40 ms the lead is 0.025 + 0.040 = 0.065 seconds, so a touch at song
  // second 10.000 is aligned to 10.065.
  const double lead = kHitLead + device.OutputLatencyMs() / 1000.0;
  device.SetStartAlignment(player->player(), reference, songSeconds + lead);
  player->SetVolume(volume);
  player->Play();
}

void SEPlayer::PlayHitFx(int seIndex) {
  if (auto& play = EntryPoints().playHitFx) play(seIndex);
}

void SEPlayer::PlayHitFxWithVolume(int seIndex, float volume) {
  if (auto& play = EntryPoints().playHitFxWithVolume) play(seIndex, volume);
}

void SEPlayer::PlayHitFxAt(int seIndex, float volume, double songSeconds) {
  if (auto& play = EntryPoints().playHitFxAt) play(seIndex, volume, songSeconds);
}

void SEPlayer::BuildRings(engine::GameObject& host, const std::vector<std::string>& clipKeys) {
  playerList.clear();
  // Sized by the keys, since NextPlayer rejects any sound index beyond this list.
  _lastIndex.assign(clipKeys.size(), 0);
  // Sounds outside, players inside: two keys give twenty players, with the second sound's at 10 to
  // 19.
  for (size_t sound = 0; sound < clipKeys.size(); ++sound) {
    for (int i = 0; i < kPlayersPerSound; ++i) {
      // Authored before the player wakes, so the clip is known when it starts.
      engine::GameObject& object =
          engine::GameObject::Create("SE" + std::to_string(sound) + "." + std::to_string(i), &host, false);
      auto& player = object.AddComponent<AddressableAudioSource>();
      player.clipKey = clipKeys[sound];
      object.SetActive(true);
      playerList.emplace_back(&player);
    }
  }
}

}  // namespace qylvane
