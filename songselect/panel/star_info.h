// One star of the star row: shown plain or golden, hidden, and its three motions (coming in, a wave,
// turning golden), each a short tween of its own.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

class StarInfo : public engine::Behaviour {
 public:
  static constexpr float kIntoSeconds = 0.2f;
  static constexpr float kWaveSeconds = 0.3f;

  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Image> border;
  engine::Ref<engine::Image> center;
  engine::Color normalBorderColor{0.95f, 0.96f, 1, 1};
  engine::Color normalCenterColor{0.55f, 0.6f, 0.75f, 1};
  engine::Color perfectBorderColor{1.0f, 0.78f, 0.25f, 1};
  engine::Color perfectCenterColor{0.55f, 0.38f, 0.05f, 1};

  void Show(bool isPerfect);
  void Hide();
  // Fades and grows in.
  void Into();
  // A short swell.
  void Wave();
  // Turns golden.
  void Upgrade();

  float alpha() const { return canvasGroup ? canvasGroup->alpha() : 0.0f; }
  bool golden() const { return golden_; }

 private:
  engine::Routine IntoRoutine();
  engine::Routine WaveRoutine();
  void Colour(bool isPerfect);

  bool golden_ = false;
};

}  // namespace qylvane
