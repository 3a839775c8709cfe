// The level scene's shared context: every level component holds it and reads it once per frame. It
// carries the references between the components, the run's chart and settings, the clock's three
// times and the run's state flags.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/chart/chart.h"

namespace qylvane {

namespace InLevel {
class LevelControl;
class InputControl;
}  // namespace InLevel
class ProgressControl;
class ChallengeTimeControl;
class LineControl;
class NoteControl;
class HoldControl;
class NoteJudgeControl;
class GetJudgeControl;
class UIControl;
class AddressableAudioSource;
class CanvasControl;
class CameraControl;
class LowLevelTouchControl;

class LevelInformation : public engine::Behaviour {
 public:
  // The level scene's width in world units.
  static constexpr float kSceneWidth = 5.625f;

  engine::Ref<InLevel::LevelControl> levelControl;
  engine::Ref<ProgressControl> progressControl;
  engine::Ref<ChallengeTimeControl> challengeTimeControl;
  engine::Ref<LineControl> lineControl;
  engine::Ref<NoteControl> noteControl;
  engine::Ref<HoldControl> holdControl;
  engine::Ref<InLevel::InputControl> inputControl;
  engine::Ref<NoteJudgeControl> noteJudgeControl;
  engine::Ref<GetJudgeControl> getJudge;
  engine::Ref<UIControl> uIControl;
  engine::Ref<AddressableAudioSource> audioSource;
  engine::Ref<CanvasControl> canvasControl;
  engine::Ref<CameraControl> cameraControl;
  engine::Ref<LowLevelTouchControl> lowLevelTouch;

  InLevel::Chart chart;
  // Combo units: 1 per note, 2 per hold.
  int allComboNum = 0;
  // -1 until the judge counts them.
  int challengeTimeComboNum = -1;
  std::string songId;
  float speed = 0.0f;
  // Seconds subtracted from the song time by the clock.
  float offset = 0.0f;
  float judgeTime = 0.0f;
  float maxPerfectJudgeTimeInChallengeTime = 0.0f;
  float normalPerfectJudgeTimeInChallengeTime = 0.0f;
  float badTime = 0.0f;
  // Beats.
  float nowTime = 0.0f;
  // Seconds: the time that moves lines and notes, and the one touches are judged on.
  float nowRealTime = 0.0f;
  float nowSyncedTime = 0.0f;
  // Challenge-time notes are judged with their own windows and types.
  bool challengeCompletely = false;
  bool inChallengeTime = false;
  bool loadOver = false;
  bool levelBegan = false;
  bool levelOver = false;
  bool crashed = false;
  float sceneWidth = 0.0f;
  // The song could not be loaded: the run ended without being played, and the mode controller takes
  // its failure path when it is told that the level is over.
  bool songFailed = false;
};

}  // namespace qylvane
