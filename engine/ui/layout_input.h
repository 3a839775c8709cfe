// What an element tells the layout about the size it wants along each axis: a minimum, a preferred
// size and a share of any space left over (flexible; 0 takes none, a negative value says nothing).
// The layout asks for the horizontal sizes first (after CalculateLayoutInputHorizontal, children
// before parents), places everything horizontally, then does the same vertically, so that a height
// may depend on the width just given (a wrapped text, a flow of cards).
#pragma once

namespace engine {

class LayoutInput {
 public:
  virtual ~LayoutInput() = default;

  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  // Of several inputs on one object, those of the highest priority that say something win.
  virtual int layoutPriority() const = 0;
};

}  // namespace engine
