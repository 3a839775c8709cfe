// The level scene's line to the rules of the run: five delegates bound to the registered mode
// controller, and whether one is registered. One instance lives on the app root; the newest controller
// owns all five delegates, and only that owner clears them when it goes.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "gameplay/judge/judge_type.h"
#include "gameplay/modes/inside_level_params.h"
#include "gameplay/modes/inside_level_result.h"

namespace engine {
class GameObject;
}

namespace qylvane {

class InLevelController;
class LevelInformation;

class InLevelControl : public engine::Behaviour {
 public:
  using LevelStartDelegate = std::function<InsideLevelParams(LevelInformation* levelInformation)>;
  using GetJudgeDelegate = std::function<void(JudgeType judgeType, float deltaTime)>;
  using LevelOverDelegate = std::function<void()>;
  using SetUiColorDelegate = std::function<void(engine::Color color)>;
  using ControllerOverDelegate = std::function<InsideLevelResult()>;

  // The instance controllers register with: the newest awoken one that still exists; null without one.
  static InLevelControl* Instance();

  bool controllerSet = false;
  LevelStartDelegate LevelStart;
  GetJudgeDelegate GetJudge;
  LevelOverDelegate LevelOver;
  SetUiColorDelegate SetUiColor;
  ControllerOverDelegate ControllerOver;

  // Keeps a controller's object across scene loads. When unset: the game's scene manager on the app
  // root, or, without one, the engine's kept scene.
  std::function<void(engine::GameObject&)> keepAcrossScenes;

  // Binds the five delegates to `controller`, replacing any earlier owner's.
  void Register(InLevelController& controller);
  // Clears and unbinds only when `controller` is the current owner; an older controller going away
  // leaves the newer one registered.
  void Unregister(const InLevelController& controller);
  bool IsOwner(const InLevelController& controller) const { return owner_ == &controller; }

  void Awake() override;

 private:
  void Unbind();

  // Identity only (compared, never followed): a controller being destroyed already reads null
  // through a Ref, yet must still be recognised as the owner.
  const InLevelController* owner_ = nullptr;
};

}  // namespace qylvane
