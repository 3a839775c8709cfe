/*
 * Passes the scene's texts and type to the popup factory and turns the window's integer result
 * into event lists.
 */
#include "ui/popups/popup_window_service.h"

#include <stdexcept>

#include "ui/popups/window_canvas_control.h"

namespace qylvane {

void PopupWindowService::Show() {
  WindowCanvasControl* factory = WindowCanvasControl::Instance();
  if (!factory) throw std::logic_error("PopupWindowService: no popup window factory");
  // The window can outlast this component, so the callback checks the reference and runs no events
  // once it is gone.
  engine::Ref<PopupWindowService> self(this);
  auto callback = [self](int32_t result) {
    PopupWindowService* service = self.Get();
    if (!service) return;
    service->onClose.Invoke();
    if (result != 0)
      service->onConfirm.Invoke();
    else
      service->onCancel.Invoke();
  };
  if (isLocal)
    factory->LocalizedPopupWindow(title, content, callback, type);
  else
    factory->PopupWindow(title, content, callback, type);
}

}  // namespace qylvane
