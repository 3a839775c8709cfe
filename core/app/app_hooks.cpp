/*
 * Forwards popups and quitting to whichever callbacks are installed at the time of the call, with
 * a fallback for each.
 */
#include "core/app/app_hooks.h"

#include <utility>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace qylvane {

AppHooks& AppHooks::Current() { return engine::Runtime::Current().Get<AppHooks>(); }

void AppHooks::ShowPopup(const PopupRequest& request, PopupResult onResult) const {
  if (showPopup) {
    showPopup(request, std::move(onResult));
    return;
  }
  engine::Log::Error("No popup window to show " + request.titleKey + " / " + request.textKey);
  // 0 is not confirm, so a caller waiting for the answer carries on as if cancelled.
  if (onResult) onResult(0);
}

void AppHooks::Quit() const {
  if (quit) {
    quit();
    return;
  }
  engine::FrameLoop::Current().RequestQuit();
}

}  // namespace qylvane
