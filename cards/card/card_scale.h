// The scale rules of the card screens, from the screen's size in pixels (and the canvas scale factor).
#pragma once

namespace qylvane {

class CardScale {
 public:
  // 1 / ((W / H) / 9 x 8 + 0.5): 1 for a 9:16 screen, below 1 on wider ones (0.857 at 3:4).
  static float DisplayScale(float width, float height);
  // The card target's scale: the display scale, never above 1.
  static float TargetScale(float width, float height) {
    const float s = DisplayScale(width, height);
    return s < 1 ? s : 1;
  }
  // 1 on a screen taller than 9:16; otherwise the geometric mean of W / 1080 and H / 1920 over the
  // canvas scale factor.
  static float RelScale(float width, float height, float canvasScale);
};

}  // namespace qylvane
