// A tab for one challenge series: its number and title ("挑战" and the number), folded and unfolded by
// its two tween sets. The challenge screen shows only the first series and makes no tabs; a scene may
// place them.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class ChallengeSeriesItem : public engine::Behaviour {
 public:
  // Scene references; any may be empty.
  engine::Ref<engine::Text> title;
  engine::Ref<TweenOneShootControl> intro;
  engine::Ref<TweenOneShootControl> outro;

  void SetInfo(int32_t id);
  // Plays the unfold (true) or the fold each time, keeping no state.
  void Expand(bool on);
  int32_t Index() const { return index_; }

 private:
  int32_t index_ = 0;
};

}  // namespace qylvane
