// The mode controller of the staged disc event's own level: it keeps no score and shows no bad-hit
// effect, plays at the player's speed and offset, and when the level is over reports the event to the
// game server. On the answer it shows its farewell, and two seconds after the farewell the game starts
// again at the first scene. A report that fails tells the player and starts again at the first scene
// too, so the level is never a dead end. No screen asks it for a result; asked anyway, it answers a
// skipped run.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "gameplay/modes/in_level_controller.h"

namespace qylvane {

class D00137LevelController : public InLevelController {
 public:
  static constexpr const char* kKey = "D00137.LevelController";
  static constexpr const char* Code = "FSyHBZKPzY";
  static constexpr double kByeSeconds = 2.0;
  // How long the farewell shows before it asks for the restart.
  static constexpr double kFarewellSeconds = 1.5;

  // The farewell, hidden until the server has answered.
  engine::Ref<engine::GameObject> seeYou;

  // Registers the template (the controller with its farewell canvas).
  static void Register();

  void GetJudge(JudgeType judgeType, float deltaTime) override {}
  void LevelOver() override;
  void SetUiColor(engine::Color color) override {}
  InsideLevelResult ControllerOver() override;
  InsideLevelParams GetInsideLevelParams(LevelInformation* information) override;

  void StartBye();
  bool reported() const { return reported_; }

 private:
  engine::Routine Bye();
  void BackToFirstScene();

  bool reported_ = false;
};

}  // namespace qylvane
