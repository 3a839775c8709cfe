/*
 * Opens popups for authored data: text messages store the title and content, integer messages
 * choose between plain texts and locale keys or open a window, and the result comes back through a
 * callback to the atom's event list. The texts must be set before the opening message, which
 * passes on their current values.
 */
#include "ui/atoms/ca_popup_window.h"

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "ui/atoms/atom_message.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

void CAPopupWindow::Open(int32_t type) {
  WindowCanvasControl* factory = WindowCanvasControl::Instance();
  if (!factory) {
    engine::Log::Error("CAPopupWindow: no popup window factory");
    return;
  }
  if (type < 0 || static_cast<size_t>(type) >= factory->windows.size() || factory->windows[type].empty()) {
    engine::Log::Error("CAPopupWindow: no popup window of type " + std::to_string(type));
    return;
  }
  // The result may arrive after this atom is gone, so the callback holds a `Ref` and drops the
  // result when it no longer leads to an atom.
  engine::Ref<CAPopupWindow> self(this);
  auto done = [self](int32_t result) {
    if (CAPopupWindow* atom = self.Get()) atom->callback.Invoke(result);
  };
  if (isLocal)
    factory->LocalizedPopupWindow(title, content, done, type);
  else
    factory->PopupWindow(title, content, done, type);
}

void CAPopupWindow::Send(const std::string&) { Open(0); }

int32_t CAPopupWindow::SendI(const std::string& message, int32_t value) {
  if (message == "stLocal") {
    isLocal = value > 0;
    return 0;
  }
  if (message == "show") {
    Open(value);
    return 0;
  }
  WarnUnexpected(message, kBadHead);
  return kBadHead;
}

// The answers are the base's codes written as text: "-1" handled, "1" unknown head, "3" unknown
// part.
std::string CAPopupWindow::SendS(const std::string& message, const std::string& value) {
  const AtomMessage m(message);
  if (m.head() != "st") {
    WarnUnexpected(message, kBadHead);
    return "1";
  }
  if (m.Part(1) == "title") {
    title = value;
    return "-1";
  }
  if (m.Part(1) == "content") {
    content = value;
    return "-1";
  }
  WarnUnexpected(message, kBadPart);
  return "3";
}

}  // namespace qylvane
