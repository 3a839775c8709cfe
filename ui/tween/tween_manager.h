// Runs every tween of the process: a fixed array of tracks holds the running tweens (a compact prefix),
// tweens waiting for their delay sit in a scheduled list, tweens ready to start on a stack (the one that
// became ready last starts first). Nothing is allocated per frame once the lists have grown. Time is
// the game's frame delta (a library's manager runs its own policy's time, one manager per policy). The first manager to
// wake is the one for the process and survives scene loads; a later one destroys its own object.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "ui/tween/tween_policy.h"

namespace qylvane {

class TweenInfo;

class TweenManager : public engine::Behaviour {
 public:
  static constexpr const char* kAutoCreatedWarning =
      "TweenManager initialized automatically. Please add a TweenManager to the scene manually in the future.";
  static constexpr const char* kTrackOverflowWarning = "TweenManager: TweenTrackSize is not enough";

  TweenManager() : policy_(&TweenPolicy::Kit()) {}

  // Scene data, read when the manager wakes.
  int32_t tweenTrackSize = 50;

  // The kit's manager of the process; null before one woke.
  static TweenManager* Instance();
  // The manager of a library's policy; null before one woke.
  static TweenManager* InstanceFor(const TweenPolicy& policy);
  // Makes a manager on an object named "TweenManager" (with a warning) when none has woken. The app
  // runs it once after the first scene has loaded; `AddTween` runs it too, so no tween is ever lost.
  static void Initialize();
  // How a tween hands itself to the manager.
  static void AddTween(TweenInfo& tween);

  void AddTweenToWaitingList(TweenInfo& tween);

  // For tests and diagnostics.
  int32_t workingTweenTrackSize() const { return _workingTweenTrackSize; }
  size_t readyCount() const { return readyTweens.size(); }
  size_t scheduledCount() const { return scheduledTweens.size(); }

 protected:
  // A library's manager: its own instance, time source and tweens.
  explicit TweenManager(const TweenPolicy& policy) : policy_(&policy) {}
  // Registers this manager as its policy's, before it wakes.
  void Claim();
  void Awake() override;
  void Update() override;

 private:
  // Ready tweens from the top of the stack until one accepts its start value; null when none does.
  TweenInfo* PopAccepted();
  void StartOnTrack(TweenInfo& tween, int32_t track, float deltaTime);
  void Execute(TweenInfo& tween, float deltaTime);
  void ClearTrack(int32_t track);
  // Advances a scheduled tween; true when it leaves the list (ready, pushed on the stack, or gone).
  bool AdvanceScheduled(const engine::Ref<TweenInfo>& tween, float deltaTime);

  std::vector<engine::Ref<TweenInfo>> playingTweens;
  std::vector<engine::Ref<TweenInfo>> scheduledTweens;
  std::vector<engine::Ref<TweenInfo>> readyTweens;
  int32_t _workingTweenTrackSize = 0;
  const TweenPolicy* policy_;
};

}  // namespace qylvane
