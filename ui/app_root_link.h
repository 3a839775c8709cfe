// What the UI framework reaches on the app root: the host of routines that must outlive the current
// screen, the game's scene manager and the game's frame delta. Each reads the app root (GameManager)
// unless a test set its own; a runtime service, so a new runtime starts without one.
#pragma once

#include <functional>

#include "core/app/scene_manager.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class AppRootLink {
 public:
  static AppRootLink& Current();

  // The host set here, else the app root; null when neither exists.
  engine::Behaviour* host() const;
  void SetHost(engine::Behaviour* host) { host_ = host; }

  // The one set here, else the app root's.
  SceneManager* sceneManager() const;
  void SetSceneManager(SceneManager* sceneManager) { sceneManager_ = sceneManager; }

  // The game's frame delta in seconds (GameManager::DeltaTime) unless a provider is set.
  double DeltaTime() const;
  void SetDeltaTimeProvider(std::function<double()> provider) { deltaTime_ = std::move(provider); }

 private:
  engine::Ref<engine::Behaviour> host_;
  engine::Ref<SceneManager> sceneManager_;
  std::function<double()> deltaTime_;
};

}  // namespace qylvane
