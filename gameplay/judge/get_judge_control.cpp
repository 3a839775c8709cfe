/*
 * Forwards a judgement to the current InLevelControl's callback; without a controller or a set
 * callback it is dropped, and an empty `levelInformation` counts as not over.
 */
#include "gameplay/judge/get_judge_control.h"

#include "gameplay/level/level_information.h"
#include "gameplay/modes/in_level_control.h"

namespace qylvane {

void GetJudgeControl::GetJudge(JudgeType judgeType, float deltaTime) {
  if (levelInformation && levelInformation->levelOver) return;
  InLevelControl* control = InLevelControl::Instance();
  if (control && control->GetJudge) control->GetJudge(judgeType, deltaTime);
}

}  // namespace qylvane
