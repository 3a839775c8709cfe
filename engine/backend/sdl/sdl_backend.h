// The desktop backend: an SDL2 window in portrait (the 1080x1920 reference scaled to fit the screen),
// its event pump, a cleared background and frame pacing, plugged into the frame loop's hooks.
// Headless runs use SDL's offscreen video driver and dummy audio driver.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/frame_loop.h"

namespace engine::sdl {

class SdlBackend {
 public:
  static constexpr int kReferenceWidth = 1080;
  static constexpr int kReferenceHeight = 1920;

  // Render-stage orders: the background is cleared first and the frame presented last; the world
  // pass (order 0) and the canvases (engine/ui, order 100) draw in between.
  static constexpr int kClearOrder = -1000;
  static constexpr int kPresentOrder = 1000;

  struct Options {
    bool headless = false;
  };

  // Null (logged) when SDL or the window cannot start.
  static std::unique_ptr<SdlBackend> Open(const Options& options);
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool vsync() const { return vsync_; }

  // Every SDL event of the frame goes to these listeners (the input layer registers here).
  void AddEventListener(std::function<void(const SDL_Event&)> listener) { listeners_.push_back(std::move(listener)); }

 private:
  SdlBackend() = default;
  void PumpEvents();
  void Clear();
  void Present();
  void Pace();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  bool focused_ = true;
  bool paused_ = false;
  uint64_t nextFrameAt_ = 0;  // performance-counter ticks
  std::vector<FrameLoop::HookId> hooks_;
  std::vector<std::function<void(const SDL_Event&)>> listeners_;
};

}  // namespace engine::sdl
