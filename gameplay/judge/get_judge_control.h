// The judge's relay to the mode controller: hands each judgement on to InLevelControl while the level
// is not over, and drops the ones that come after the end.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/judge/judge_type.h"

namespace qylvane {

class LevelInformation;

class GetJudgeControl : public engine::Behaviour {
 public:
  engine::Ref<LevelInformation> levelInformation;

  void GetJudge(JudgeType judgeType, float deltaTime);
};

}  // namespace qylvane
