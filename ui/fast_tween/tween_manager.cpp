/*
 * Ties the library's clock, ease tables and manager together in one policy object, which the base
 * classes receive in place of the game's. A tween handed to the policy's third function reaches
 * InitAndAdd, which finds or makes the manager and puts the tween on its waiting list.
 */
#include "ui/fast_tween/tween_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "ui/fast_tween/get_ease.h"

namespace qylvane::FastTween {

const TweenPolicy& TweenManager::Policy() {
  // Static storage keeps the returned reference valid after the call, and every caller gets the
  // same object.
  static constexpr TweenPolicy kPolicy{
      [] { return static_cast<float>(engine::Time::Current().deltaTime()); },
      [](float progress, int curve) { return GetEase::GetEaseWithProgress(progress, curve); },
      [](qylvane::TweenInfo& tween) { InitAndAdd(tween); },
      10,
      false,
      false,
      false,
  };
  return kPolicy;
}

TweenManager::TweenManager() : qylvane::TweenManager(Policy()) {}

TweenManager* TweenManager::Instance() {
  // The downcast is unchecked: only this class may be registered under this policy.
  return static_cast<TweenManager*>(qylvane::TweenManager::InstanceFor(Policy()));
}

void TweenManager::InitAndAdd(qylvane::TweenInfo& tween) {
  TweenManager* manager = Instance();
  if (!manager) {
    engine::Log::Warning(kAutoCreatedWarning);
    manager = &engine::GameObject::Create("TweenManager").AddComponent<TweenManager>();
    // Claimed at once: inside a scene build the wake comes later.
    manager->Claim();
  }
  manager->AddTweenToWaitingList(tween);
}

}  // namespace qylvane::FastTween
