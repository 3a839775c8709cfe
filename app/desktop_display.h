// The desktop's display for a run of the executable: SDL's window (or its headless stand-in on a
// manual clock that the run steps), audio output in a window, the fonts, and the canvas pass over the
// world pass; and the window's touches as the input.
#pragma once

#include <memory>
#include <optional>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_draw.h"
#include "engine/core/clock.h"
#include "engine/core/frame_loop.h"

namespace qylvane::app {

struct DesktopDisplay {
  DesktopDisplay() = default;
  ~DesktopDisplay();
  DesktopDisplay(const DesktopDisplay&) = delete;
  DesktopDisplay& operator=(const DesktopDisplay&) = delete;

  // False when the display cannot open.
  bool Open(bool headless);
  // The window's mouse and touches, on the 1080 x 1920 reference screen.
  void UseSdlInput();

  // Set for a headless run: the run advances it.
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::sdl::SdlBackend> backend;
  std::unique_ptr<engine::SdlDraw> draw;
  std::unique_ptr<engine::SdlCanvasRenderer> canvases;
  std::optional<engine::FrameLoop::HookId> canvasHook;
};

}  // namespace qylvane::app
