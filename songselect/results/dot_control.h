// The dot gain display after a play: the balance before the play with the gain beside it, which the
// gain animation then adds in (RefreshDot shows the new total). It stays until the player touches the
// screen and then hides (state 0); nothing destroys it.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace qylvane {

class DotControl : public engine::Behaviour {
 public:
  static constexpr const char* kTemplateKey = "AfterPlay.Dot";
  // When the gain animation reaches the total.
  static constexpr double kGainToTotalSeconds = 0.6;

  engine::Ref<engine::Text> dotText;
  engine::Ref<engine::Text> newDotText;
  // The gain beside the total, gone once it has been added in.
  engine::Ref<engine::GameObject> gain;
  engine::Ref<engine::CanvasGroup> group;

  void SetDot(int32_t n);
  void PreAddDot(int32_t n);
  void RefreshDot();
  // The state tween: 1 shown, 0 hidden.
  void SetState(int32_t state);
  // The gain animation: the gain flies into the total, which then reads the sum.
  void StartGetDotAnime();

  int32_t dotNum() const { return dotNum_; }
  int32_t state() const { return state_; }

 private:
  engine::Routine GetDotAnime();

  int32_t dotNum_ = 0;
  int32_t state_ = 0;
};

// The display used when the dot change is negative: the balance in a bar under a bubble; the bubble and
// the bar hide by touch (see AfterPlayPresentation).
class DotFullControl : public engine::Behaviour {
 public:
  static constexpr const char* kTemplateKey = "AfterPlay.DotFull";

  engine::Ref<engine::Text> dotText;
  engine::Ref<engine::GameObject> bar;
  engine::Ref<engine::GameObject> bubble;

  void SetDot(int32_t n);
  void HideBar();
  void HideBubble();
};

}  // namespace qylvane
