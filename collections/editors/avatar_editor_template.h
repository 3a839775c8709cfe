// The avatar editor's screen, made over an illustration's large view: a dimmed backdrop that takes
// every touch, the 902-unit frame with the picture inside it (where a gesture starts), the hint, and the
// confirm and cancel buttons.
#pragma once

#include "collections/editors/set_avatar_control.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

class AvatarEditorTemplate {
 public:
  // The frame's centre above the screen's middle, as over the large view's picture.
  static constexpr float kFrameRise = 200;
  static SetAvatarControl& Build(engine::RectTransform& parent);
};

}  // namespace qylvane
