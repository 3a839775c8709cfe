// What the UI framework reaches on the app root: the host of routines that must outlive the current
// screen, the game's scene manager and the game's frame delta. The app root (or, until it exists, a
// test) fills it in; a runtime service, so a new runtime starts without one.
#pragma once

#include <functional>

#include "core/scene_manager.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class AppRootLink {
 public:
  static AppRootLink& Current();

  // Null when no host is set or it is gone.
  engine::Behaviour* host() const { return host_.Get(); }
  void SetHost(engine::Behaviour* host) { host_ = host; }

  SceneManager* sceneManager() const { return sceneManager_.Get(); }
  void SetSceneManager(SceneManager* sceneManager) { sceneManager_ = sceneManager; }

  // The game's frame delta in seconds; the engine's scaled delta until a provider is set.
  double DeltaTime() const;
  void SetDeltaTimeProvider(std::function<double()> provider) { deltaTime_ = std::move(provider); }

 private:
  engine::Ref<engine::Behaviour> host_;
  engine::Ref<SceneManager> sceneManager_;
  std::function<double()> deltaTime_;
};

}  // namespace qylvane
