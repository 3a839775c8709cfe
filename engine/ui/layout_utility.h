// The sizes a rectangle reports to the layout, gathered from its object: a LayoutElement's overrides
// (priority 1 unless set), a layout group's computed sizes, and an image's or a text's own preferred
// size (priority 0). For each value the inputs of the highest priority that set it (0 or more) win,
// the largest among them; the preferred size is never below the minimum. Nothing says anything: 0.
#pragma once

namespace engine {

class LayoutElement;
class RectTransform;

class LayoutUtility {
 public:
  // axis 0 is the width, 1 the height.
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
  // Whether the object is kept out of its parent's layout (inactive, or a LayoutElement says so).
  static bool IgnoresLayout(const RectTransform& rect);
};

}  // namespace engine
