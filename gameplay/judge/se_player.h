// Plays the hit sounds through a ring of ten audio players per sound, so that rapid hits overlap
// instead of cutting each other off. The newest player owns the two entry points the judge calls.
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

  // Sound i plays on players kPlayersPerSound * i to kPlayersPerSound * i + 9.
  std::vector<engine::Ref<AddressableAudioSource>> playerList;
  // Per sound, the player that played last.
  std::vector<int> _lastIndex{0, 0};

  void PlaySe(int seIndex);
  void PlaySeWithVolume(int seIndex, float volume);

  // The entry points: play on the newest SEPlayer; nothing without one.
  static void PlayHitFx(int seIndex);
  static void PlayHitFxWithVolume(int seIndex, float volume);

  // Scene set-up: a ring of players under `host` for each clip key in order, into `playerList`.
  void BuildRings(engine::GameObject& host, const std::vector<std::string>& clipKeys);

 protected:
  void Awake() override;
};

}  // namespace qylvane
