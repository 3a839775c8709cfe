// The offset slider's decoration: six dots in a column that scroll and fade as the offset changes
// (OffsetDots holds the rule); the scene sets its target to the offset / 5.
#pragma once

#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

class SettingsOffsetDotMoveControl : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rectTransform;
  // top1, top2, top3, bottom3, bottom2, bottom1.
  std::array<engine::Ref<engine::Image>, 6> dots;
  float nowMove = 0;
  float targetMove = 0;

  void SetMove(float value) { targetMove = value; }

 protected:
  void Update() override;
};

}  // namespace qylvane
