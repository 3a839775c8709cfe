// What back navigation needs of the popup windows: whether one is open, and cancelling the topmost
// with result 0. The popup layer registers its implementation with `BottomBar::SetPopupStack`.
#pragma once

namespace qylvane {

class PopupStack {
 public:
  virtual ~PopupStack() = default;
  virtual bool HasActiveWindow() const = 0;
  // Closes the topmost window with result 0.
  virtual void CancelCurrentWindow() = 0;
};

}  // namespace qylvane
