// What places or sizes rectangles in the layout pass: first every controller's horizontal pass, parents
// before children, then every vertical pass. A layout group places its children; a size fitter sizes
// its own rectangle.
#pragma once

namespace engine {

class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

}  // namespace engine
