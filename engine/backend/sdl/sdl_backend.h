// The desktop backend: an SDL2 window in portrait (the 1080x1920 reference scaled to fit the screen),
// its event pump, a cleared background, the world draw pass, presentation (with an optional PNG capture
// of a frame) and frame pacing (FramePacer: the display's or the target's rate, presenting's own wait
// trusted only while it is seen), plugged into the frame loop's hooks. Headless runs use SDL's offscreen
// video driver and dummy audio driver. The backend starts video and events only: SDL's audio is the
// audio output's to start (SdlAudioOutput), so that a failing audio driver never stops the display.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/frame_pacer.h"
#include "engine/backend/sdl/sdl_screen_reader.h"
#include "engine/backend/sdl/world_renderer.h"
#include "engine/core/frame_loop.h"
#include "engine/core/result.h"
#include "engine/core/time.h"

namespace engine::sdl {

class SdlBackend {
 public:
  static constexpr int kReferenceWidth = 1080;
  static constexpr int kReferenceHeight = 1920;

  // Render-stage order of the clear: the background first, then the world pass (order 0) and the
  // canvases (engine/ui, order 100); the frame is presented at the start of the Pacing stage.
  static constexpr int kClearOrder = -1000;

  struct Options {
    bool headless = false;
    // A headless display reports no usable rate, so it runs at this one (Time::SetDisplayRefreshRate
    // changes it later).
    RefreshRate headlessRefreshRate{60, 1};
    // Draw (clear, world pass, present) only the frames a capture asks for. What drawing leaves behind
    // for the game, the main camera's pixel size, is still set every frame.
    bool drawOnlyCaptures = false;
    // Wait for the next frame at the display's (or the target) rate; off for runs on a manual clock.
    bool pace = true;
  };

  // Null (logged) when SDL's video or the window cannot start.
  static std::unique_ptr<SdlBackend> Open(const Options& options);
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool vsync() const { return vsync_; }

  // Every SDL event of the frame goes to these listeners (the input layer registers here).
  void AddEventListener(std::function<void(const SDL_Event&)> listener) { listeners_.push_back(std::move(listener)); }

  // The refresh rate of a display mode; none when SDL does not know it (0) or reports nonsense.
  static std::optional<RefreshRate> RefreshRateOf(const SDL_DisplayMode& mode);

  // The next frame is written to `path` as PNG just before it is presented. Afterwards
  // captureResult() holds how that went (nullopt until then).
  void CaptureNextFrame(std::string path);
  const std::optional<Result<void>>& captureResult() const { return captureResult_; }
  // Whether this frame is drawn: always, unless drawOnlyCaptures is set and no capture (a PNG or a
  // ScreenCapture read) is due.
  bool DrawsThisFrame() const;

 private:
  SdlBackend() = default;
  void PumpEvents();
  void ReadRefreshRate();
  void Clear();
  void DrawWorld();
  void Present();
  void Pace();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  bool headless_ = false;
  bool focused_ = true;
  bool paused_ = false;
  bool drawOnlyCaptures_ = false;
  bool pace_ = true;
  FramePacer pacer_{false};
  std::vector<FrameLoop::HookId> hooks_;
  std::vector<std::function<void(const SDL_Event&)>> listeners_;
  std::unique_ptr<WorldRenderer> world_;
  std::shared_ptr<SdlScreenReader> screenReader_;
  std::string capturePath_;
  std::optional<Result<void>> captureResult_;
};

}  // namespace engine::sdl
