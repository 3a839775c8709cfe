// The app root: kept alive through every scene switch until a logout clears the kept objects, it is
// the one place to reach the app-wide components of the core (scene manager, catalogue, main camera,
// the background particles' object), and it re-fetches the user record when the app returns to the
// foreground. The frame delta and the host of lasting routines are the game clock's (GameClock). What
// upper libraries keep on the app root they reach themselves: the level hand-over through
// InLevelControl::Instance, the session through AccountControl::Instance, the kept main menu through
// MainMenuAccess.
#pragma once

#include "core/app/scene_manager.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

namespace qylvane {

class AssetManager;
class LevelControl;
class DynamicResolution;

class GameManager : public engine::Behaviour {
 public:
  // Set when the scene is built.
  engine::Ref<SceneManager> sceneManager;
  engine::Ref<AssetManager> assetManager;
  engine::Ref<LevelControl> levelControl;
  engine::Ref<engine::Camera> mainCamera;
  // The main menu's background particles: a level switches the object off while it plays.
  engine::Ref<engine::GameObject> mainParticle;
  engine::Ref<DynamicResolution> dynamicResolution;

  // Set by the song selection around a visit to the settings scene, read and cleared on return.
  bool BackFromSettings = false;
  bool BackFromSettingsShowUnlockInfo = false;

  // The newest app root of the current runtime; null while none exists.
  static GameManager* Instance();
  // The app root's scene manager; null without an app root or before its scene manager is set.
  static SceneManager* CurrentSceneManager();

  // The game clock's frame delta, in seconds (GameClock::DeltaTime).
  static float DeltaTime();

 protected:
  void Awake() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  struct State {
    engine::Ref<GameManager> instance;
  };
};

}  // namespace qylvane
