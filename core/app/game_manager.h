// The app root: kept alive through every scene switch until a logout clears the kept objects, it is
// the one place to reach the app-wide components (scene manager, catalogue, level hand-over, main
// camera, kept main menu), and it re-fetches the user record when the app returns to the foreground.
// The frame delta and the host of lasting routines are the game clock's (GameClock).
#pragma once

#include "core/app/scene_manager.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

namespace qylvane {

// Components of the app root and the kept menu, defined with their own subsystems.
class AssetManager;
class LevelControl;
class InLevelControl;
class BackgroundParticleControl;
class DynamicResolution;
class MainMenuControl;
class AccountControl;

class GameManager : public engine::Behaviour {
 public:
  // Set when the scene is built.
  engine::Ref<SceneManager> sceneManager;
  engine::Ref<AssetManager> assetManager;
  engine::Ref<LevelControl> levelControl;
  engine::Ref<InLevelControl> inLevelControl;
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<BackgroundParticleControl> mainParticle;
  engine::Ref<DynamicResolution> dynamicResolution;
  engine::Ref<MainMenuControl> mainMenuControl;

  // Set by the song selection around a visit to the settings scene, read and cleared on return.
  bool BackFromSettings = false;
  bool BackFromSettingsShowUnlockInfo = false;

  // The newest app root of the current runtime; null while none exists.
  static GameManager* Instance();
  // The session; its first instance sets itself here and keeps the place.
  static AccountControl* AccountInstance();
  static void SetAccountInstance(engine::Ref<AccountControl> account);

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
    engine::Ref<AccountControl> accountInstance;
  };
};

}  // namespace qylvane
