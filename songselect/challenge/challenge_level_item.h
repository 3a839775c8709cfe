// One card of the challenge screen's row: the level's short title, name, description, condition lines
// with their done marks, the dot drop and the play button, whose text and look follow the pass state.
// It unfolds (its details fade in and take touches) and folds on request, and plays the clear
// animation after a pass: the CLEAR mark, the card filled again from the new progress, then the
// completion step and the release of the input it was handed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/catalogue/challenge_level_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "songselect/challenge/challenge_icon.h"
#include "ui/events/event_trigger.h"
#include "ui/kit/input_lock.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class ChallengeLevelItem : public engine::Behaviour {
 public:
  // Scene references, set by the card's template; any may be empty.
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> desc;
  engine::Ref<engine::Button> playButton;
  // The whole card's alpha (the screen's entry animation) and its details' (unfolded or not).
  engine::Ref<engine::CanvasGroup> group;
  engine::Ref<engine::CanvasGroup> details;
  engine::Ref<TweenOneShootControl> intro;
  engine::Ref<TweenOneShootControl> outro;
  engine::Ref<TweenInfo> toPlay;
  engine::Ref<TweenInfo> backFromPlay;
  engine::Ref<ChallengeIcon> icon;
  engine::Ref<engine::Text> buttonText;
  engine::Ref<engine::GameObject> buttonWithColor;
  engine::Ref<engine::GameObject> buttonWithoutColor;
  engine::Ref<engine::Text> dropDotNum;
  engine::Ref<engine::GameObject> dropDot;
  std::vector<engine::Ref<engine::GameObject>> dropGrayMasks;
  // One entry per condition line, in three parallel lists.
  std::vector<engine::Ref<engine::GameObject>> conditionTextObjs;
  std::vector<engine::Ref<engine::Text>> conditionTexts;
  std::vector<engine::Ref<engine::GameObject>> conditionDoneMarks;
  engine::Ref<engine::GameObject> clear;
  engine::Ref<EventTrigger> clearEventAnim;

  // The clear animation's timing (seconds): before the mark, the mark until the card is filled again,
  // the mark in all, and after it.
  float frontClearAniTime = 2.0f;
  float updateInfoTime = 0.2f;
  static constexpr float kClearAniTimer = 1.0f;
  float afterClearAniTime = 1.5f;

  void SetInfo(const ChallengeLevelInfo& level);
  // Fills the card again from the table's record of its level, when the table has it.
  void UpdateInfo();
  // Unfolds (true) or folds; a request for the state it is in does nothing.
  void Expand(bool on);
  // Starts the clear animation; at its end `onComplete` (may be empty) runs and `input` is given back.
  void PassLevel(std::function<void()> onComplete, kit::InputLock input);

  int32_t LevelId() const { return levelId_; }
  bool IsPass() const { return isPass_; }
  bool IsExpand() const { return isExpand_; }
  bool IsChallenge() const { return info_.type == ChallengeLevelInfo::kChallengeType; }
  bool IsGuide() const { return info_.type == kGuideType; }
  bool IsExplain() const { return info_.type == ChallengeLevelInfo::kExplainType; }
  const ChallengeLevelInfo& info() const { return info_; }

  static constexpr int32_t kGuideType = 2;

 private:
  engine::Routine ClearAnimation(std::function<void()> onComplete, kit::InputLock input);

  int32_t levelId_ = 0;
  bool isPass_ = false;
  bool isExpand_ = false;
  ChallengeLevelInfo info_;
};

}  // namespace qylvane
