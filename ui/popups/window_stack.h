// The open popup windows of the process, newest on top (a runtime service). A window joins when it
// starts and leaves when it is submitted or destroyed, wherever it stands; an entry whose window is
// gone (a restart destroys windows without submitting them) never counts. Back navigation reads it
// through `PopupStack`.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/ref.h"
#include "ui/navigation/popup_stack.h"

namespace qylvane {

class WindowControl;

class WindowStack : public PopupStack {
 public:
  static WindowStack& Current();

  void Push(WindowControl& window);
  void Remove(const WindowControl& window);
  // The newest open window; null when none is open.
  WindowControl* Top() const;
  // Open windows.
  std::size_t Count() const;

  bool HasActiveWindow() const override { return Top() != nullptr; }
  // The top window's Submit(0), through its own override; nothing when none is open.
  void CancelCurrentWindow() override;

 private:
  std::vector<engine::Ref<WindowControl>> windows_;
};

}  // namespace qylvane
