// Plays the hit sounds through a ring of ten audio players per sound, so that rapid hits overlap
// instead of cutting each other off. The newest player owns the entry points the judge calls. A hit
// sound belongs to a moment of the song (its touch's): it goes out where the song's sample of that
// moment goes out, a fixed lead later (the output's latency and a frame's lag at 40 frames a second),
// so that its delay after its beat is the same whatever frame judged it and calibration can take it
// away.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class AddressableAudioSource;

class SEPlayer : public engine::Behaviour {
 public:
  static constexpr int kPlayersPerSound = 10;
  // Seconds of a hit sound's lead beside the output latency: room for the frame that judges the touch
  // to come after it.
  static constexpr double kHitLead = 0.025;

  // Sound i plays on players kPlayersPerSound * i to kPlayersPerSound * i + 9.
  std::vector<engine::Ref<AddressableAudioSource>> playerList;
  // Per sound, the player that played last.
  std::vector<int> _lastIndex{0, 0};
  // The song the hit sounds belong to (scene data); without one, or while it does not play, a hit
  // sounds when it is judged.
  engine::Ref<AddressableAudioSource> song;

  void PlaySe(int seIndex);
  void PlaySeWithVolume(int seIndex, float volume);
  // A hit sound of the moment `songSeconds` into the song.
  void PlaySeAt(int seIndex, float volume, double songSeconds);

  // The entry points: play on the newest SEPlayer; nothing without one.
  static void PlayHitFx(int seIndex);
  static void PlayHitFxWithVolume(int seIndex, float volume);
  static void PlayHitFxAt(int seIndex, float volume, double songSeconds);

  // Scene set-up: a ring of players under `host` for each clip key in order, into `playerList`.
  void BuildRings(engine::GameObject& host, const std::vector<std::string>& clipKeys);

 protected:
  void Awake() override;

 private:
  // The next player of the sound's ring; null when there is none.
  AddressableAudioSource* NextPlayer(int seIndex);
};

}  // namespace qylvane
