/*
 * Starts SDL, opens the window and renderer, then hangs the backend's per-frame work on frame loop
 * hooks. In a frame, events are pumped first, the Render stage clears and draws the world, and the
 * Pacing stage presents and then sleeps. Clearing, drawing and presenting each ask DrawsThisFrame,
 * so a skipped frame skips all three. The hooks hold a raw pointer to the backend, so the
 * destructor removes them before it destroys the renderer and the window.
 */
#include "engine/backend/sdl/sdl_backend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/graphics_info.h"
#include "engine/render/camera.h"
#include "engine/render/screen_capture.h"

namespace engine::sdl {

namespace {
// Fits the portrait reference into the usable display area, leaving a margin.
void FitToDisplay(int& width, int& height) {
  // Half size, 540x960, is what remains when the display's bounds cannot be read. Otherwise the
  // tighter side decides: a usable area of 1600x1000 gives 0.9 * 1000 / 1920 = 0.46875, so a
  // window of 506x900. The 1.0 in the minimum keeps a large display from enlarging the reference.
  double scale = 0.5;
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
    scale =
        std::min({1.0, 0.9 * bounds.w / SdlBackend::kReferenceWidth, 0.9 * bounds.h / SdlBackend::kReferenceHeight});
  width = std::max(1, static_cast<int>(std::lround(SdlBackend::kReferenceWidth * scale)));
  height = std::max(1, static_cast<int>(std::lround(SdlBackend::kReferenceHeight * scale)));
}

GraphicsDeviceType DeviceTypeOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // The name is tested for null here because the std::string below cannot be built from a null
  // pointer.
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return GraphicsDeviceType::Null;
  std::string name = info.name;
  if (name == "software") return GraphicsDeviceType::Software;
  // Searching backwards from position 0 makes this a prefix test, so "opengles2" counts as OpenGL
  // as well as "opengl".
  if (name.rfind("opengl", 0) == 0) return GraphicsDeviceType::OpenGL;
  return GraphicsDeviceType::Other;
}
}  // namespace

std::optional<RefreshRate> SdlBackend::RefreshRateOf(const SDL_DisplayMode& mode) {
  // Tested before the cast, since a negative rate would turn into a huge unsigned one. SDL2 gives
  // whole hertz, hence the denominator of 1: 144 becomes 144/1.
  if (mode.refresh_rate <= 0) return std::nullopt;
  return RefreshRate{static_cast<uint32_t>(mode.refresh_rate), 1};
}

void SdlBackend::ReadRefreshRate() {
  // Read every frame: the window may move to another display, or the display change its mode.
  int display = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode mode;
  // On failure the rate that Time already holds stays in force.
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return;
  if (auto rate = RefreshRateOf(mode)) Time::Current().SetDisplayRefreshRate(*rate);
}

std::unique_ptr<SdlBackend> SdlBackend::Open(const Options& options) {
  if (options.headless) {
    // The video hint must be set before SDL_Init, which picks the driver. The audio hint waits for
    // whoever starts audio later.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  // Audio is not started here: the audio output starts it, and a machine whose audio cannot start
  // still plays, silently.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("SDL could not start: ") + SDL_GetError());
    return nullptr;
  }
  // From here on an early return destroys the backend, and its destructor frees whatever was
  // opened so far and shuts SDL down.
  auto backend = std::unique_ptr<SdlBackend>(new SdlBackend());
  // Offscreen, the window is the reference itself, so that a captured frame has the reference's pixels.
  int width = kReferenceWidth, height = kReferenceHeight;
  if (!options.headless) FitToDisplay(width, height);
  backend->window_ =
      SDL_CreateWindow("Qylvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_ALLOW_HIGHDPI | (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN));
  if (!backend->window_) {
    Log::Error(std::string("Window could not open: ") + SDL_GetError());
    return nullptr;
  }
  if (!options.headless)
    backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (backend->renderer_) {
    SDL_RendererInfo info;
    // The flag is read back from the renderer, because asking for vsync does not prove that it was
    // granted.
    backend->vsync_ = SDL_GetRendererInfo(backend->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  } else {
    // Reached by headless runs and by machines where the accelerated renderer failed; vsync_ stays
    // false for both.
    backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!backend->renderer_) {
    Log::Error(std::string("Renderer could not start: ") + SDL_GetError());
    return nullptr;
  }
  // Drawing is in 1080x1920 coordinates whatever the window's size, and SDL scales the result to
  // fit.
  SDL_RenderSetLogicalSize(backend->renderer_, kReferenceWidth, kReferenceHeight);

  backend->pacer_ = FramePacer(backend->vsync_);
  backend->headless_ = options.headless;
  backend->drawOnlyCaptures_ = options.drawOnlyCaptures;
  backend->pace_ = options.pace;
  if (options.headless)
    Time::Current().SetDisplayRefreshRate(options.headlessRefreshRate);
  else
    backend->ReadRefreshRate();
  GraphicsInfo::Current().SetDeviceType(DeviceTypeOf(backend->renderer_));

  FrameLoop& loop = FrameLoop::Current();
  SdlBackend* self = backend.get();
  // Render stage: clear, then the world; later layers' Render hooks draw over it. Presenting opens the
  // Pacing stage so that everything drawn in the Render stage is in the frame.
  backend->hooks_ = {loop.AddHook(FrameStage::Events, [self] { self->PumpEvents(); }),
                     loop.AddHook(
                         FrameStage::Render, [self] { self->Clear(); }, kClearOrder)};
  backend->world_ = std::make_unique<WorldRenderer>(backend->renderer_);
  backend->hooks_.push_back(loop.AddHook(FrameStage::Render, [self] { self->DrawWorld(); }));
  backend->hooks_.push_back(loop.AddHook(FrameStage::Pacing, [self] { self->Present(); }));
  // Added after Present, because the pacer is given a time taken once the frame has been
  // presented.
  backend->hooks_.push_back(loop.AddHook(FrameStage::Pacing, [self] { self->Pace(); }));
  backend->screenReader_ = std::make_shared<SdlScreenReader>(backend->renderer_);
  ScreenCapture::Current().SetReader(backend->screenReader_);
  Log::Info("Window " + std::to_string(width) + "x" + std::to_string(height) + (backend->vsync_ ? ", vsync" : ""));
  return backend;
}

SdlBackend::~SdlBackend() {
  // The world renderer was built on the SDL renderer, so it goes while that still exists.
  world_.reset();
  // The runtime, or a service in it, may be gone by now. CurrentOrNull and Find allow for that.
  if (Runtime* rt = Runtime::CurrentOrNull())
    if (ScreenCapture* capture = rt->Find<ScreenCapture>()) capture->ClearReader(screenReader_.get());
  if (Runtime* rt = Runtime::CurrentOrNull())
    if (FrameLoop* loop = rt->Find<FrameLoop>())
      for (auto id : hooks_) loop->RemoveHook(id);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlBackend::PumpEvents() {
  if (!headless_) ReadRefreshRate();
  World& world = World::Current();
  // Only changes reach the world. Focus starts as true, so a first focus-gained event is not
  // passed on.
  auto setFocus = [&](bool focus) {
    if (focus == focused_) return;
    focused_ = focus;
    world.SendApplicationFocus(focus);
  };
  // Minimising and going to the background share one flag, so both in a row pause the world once.
  auto setPause = [&](bool pause) {
    if (pause == paused_) return;
    paused_ = pause;
    world.SendApplicationPause(pause);
  };
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: FrameLoop::Current().RequestQuit(); break;
      case SDL_APP_WILLENTERBACKGROUND: setPause(true); break;
      case SDL_APP_DIDENTERFOREGROUND: setPause(false); break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE: FrameLoop::Current().RequestQuit(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: setFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: setFocus(false); break;
          case SDL_WINDOWEVENT_MINIMIZED: setPause(true); break;
          case SDL_WINDOWEVENT_RESTORED: setPause(false); break;
        }
        break;
    }
    // Listeners also get the events handled above, after the world has been told. A listener must
    // not add another while it runs, since growing the vector would invalidate this loop.
    for (auto& listener : listeners_) listener(event);
  }
}

void SdlBackend::DrawWorld() {
  if (DrawsThisFrame()) {
    world_->Draw();
    return;
  }
  // The pass is skipped, but the camera's pixel size it sets is read by the game (screen to world).
  int w = 0, h = 0;
  // Normally the size set in Open. Zeros mean that no logical size is set, and the output's real
  // size is used instead.
  SDL_RenderGetLogicalSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (Camera* camera = Camera::main()) camera->SetPixelSize(w, h);
}

void SdlBackend::Clear() {
  if (!DrawsThisFrame()) return;
  SDL_SetRenderDrawColor(renderer_, 16, 18, 28, 255);
  SDL_RenderClear(renderer_);
}

bool SdlBackend::DrawsThisFrame() const {
  if (!drawOnlyCaptures_ || !capturePath_.empty()) return true;
  const ScreenCapture* capture = Runtime::Current().Find<ScreenCapture>();
  return capture && capture->pending();
}

void SdlBackend::CaptureNextFrame(std::string path) {
  // The path is also the request flag, so an empty one asks for nothing, and a second call before
  // the frame is presented replaces the first.
  capturePath_ = std::move(path);
  captureResult_.reset();
}

void SdlBackend::Present() {
  if (!DrawsThisFrame()) return;
  if (!capturePath_.empty()) {
    // Read before presenting: the back buffer's content is undefined once presented.
    Result<void> saved = SdlDraw::SaveTargetPng(renderer_, capturePath_);
    if (saved)
      Log::Info("Screenshot written to " + capturePath_);
    else
      Log::Error("Screenshot failed: " + saved.error());
    // Moved only after the log lines have read it. The path is cleared on failure too, so a failed
    // capture is not tried again on the next frame.
    captureResult_ = std::move(saved);
    capturePath_.clear();
  }
  SDL_RenderPresent(renderer_);
}

void SdlBackend::Pace() {
  if (!pace_) return;
  Time& time = Time::Current();
  const int target = time.targetFrameRate();
  double hz = time.displayRefreshRate().Hz();
  // Written as a negation so that a NaN rate also falls back to 60.
  if (!(hz > 0)) hz = 60;
  using Clock = std::chrono::steady_clock;
  const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  // Times are seconds on the steady clock's own epoch, so the answer converts straight back to a
  // time point. At 60 Hz with a target of 30 the periods passed are about 0.0167 and 0.0333; a
  // target of zero or less is passed as 0.
  const std::optional<double> until = pacer_.AfterPresent(now, 1.0 / hz, target > 0 ? 1.0 / target : 0.0);
  // Slept, not spun: the wait is the idle part of the frame.
  if (until)
    std::this_thread::sleep_until(
        Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*until))));
}

}  // namespace engine::sdl
