// The rules of one run (normal, challenge or special-event mode): the base of the mode controllers.
// The screen starting a play creates one; it registers with InLevelControl as soon as its object is
// created, survives the switch into and out of the level scene, takes every judgement, and returns
// the run's result to the screen entered afterwards.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "gameplay/judge/judge_type.h"
#include "gameplay/modes/inside_level_params.h"
#include "gameplay/modes/inside_level_result.h"

namespace qylvane {

class LevelInformation;

class InLevelController : public engine::Behaviour {
 public:
  InsideLevelParams LevelParams;
  // The level scene's shared context, set by the implementer when the level asks for its parameters.
  // The controller outlives the level scene, so this reads null once the scene is gone. Lower-case so
  // that it does not hide the type's name from the modes.
  engine::Ref<LevelInformation> levelInformation;

  virtual void GetJudge(JudgeType judgeType, float deltaTime) = 0;
  virtual void LevelOver() = 0;
  virtual void SetUiColor(engine::Color color) = 0;
  virtual InsideLevelResult ControllerOver() = 0;
  virtual InsideLevelParams GetInsideLevelParams(LevelInformation* levelInformation) = 0;
  virtual void SetInsideLevelParams(InsideLevelParams newLevelParams) { LevelParams = std::move(newLevelParams); }

  // Registration comes first, before any code of the mode runs; modes add theirs in ControllerAwake.
  void Awake() final;
  // Unregistration comes first; modes add theirs in ControllerDestroyed.
  void OnDestroy() final;

 protected:
  virtual void ControllerAwake() {}
  virtual void ControllerDestroyed() {}
};

}  // namespace qylvane
