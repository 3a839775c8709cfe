/*
 * Shows a layered document in a window until it is closed, or draws it once headless into an
 * image. The document is read before the runtime and the display exist, so a bad file fails early.
 * The viewer is then built in the current world, and a render hook draws its canvas in each frame
 * the loop runs.
 */
#include "app/layer_preview.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_draw.h"
#include "engine/core/clock.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/template_parts.h"

namespace qylvane::app {

namespace {

constexpr double kHeadlessStep = 1.0 / 60;

int Fail(const std::string& message) {
  std::fprintf(stderr, "qylvane preview-layers: %s\n", message.c_str());
  return 1;
}

}  // namespace

// Needs a current world, so a runtime must exist. The document is moved into the viewer, which
// owns it from then on; the caller's copy is spent.
UIPSDViewer& ShowLayerPreview(PsdDocument document, const std::string& file) {
  engine::GameObject& root = engine::World::Current().Create("LayerPreview");
  engine::parts::ScreenCanvas(root, 0, 0);
  engine::GameObject& tool = engine::GameObject::Create("UIPSDViewer", &root);
  // Both anchors at one half pin the tool to the middle of its parent.
  engine::RectTransform::Of(tool).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  auto& viewer = tool.AddComponent<UIPSDViewer>();
  viewer.asset = file;
  viewer.psd = std::make_unique<PsdDocument>(std::move(document));
  viewer.CreateTextures();
  return viewer;
}

int RunLayerPreview(const PreviewOptions& options) {
  auto document = PsdDocument::ReadFile(options.document);
  if (!document) return Fail(document.error());

  engine::Runtime runtime;
  // A screenshot path is what selects the headless run; there is no separate switch.
  const bool headless = !options.screenshot.empty();
  engine::ManualClock* clock = nullptr;
  if (headless) {
    auto manual = std::make_unique<engine::ManualClock>();
    // Time takes ownership of the clock below; this pointer is kept to advance it and stays null
    // in a window.
    clock = manual.get();
    engine::Time::Current().SetClock(std::move(manual));
  }
  engine::sdl::SdlBackend::Options backendOptions;
  backendOptions.headless = headless;
  backendOptions.drawOnlyCaptures = headless;
  backendOptions.pace = !headless;
  auto backend = engine::sdl::SdlBackend::Open(backendOptions);
  if (!backend) return Fail("cannot open the display");
  engine::SdlDraw draw(backend->renderer());
  engine::SdlCanvasRenderer canvases(draw);
  engine::FrameLoop& loop = engine::FrameLoop::Current();
  const engine::FrameLoop::HookId hook = loop.AddHook(
      engine::FrameStage::Render, [&] { canvases.Draw(); }, engine::SdlCanvasRenderer::kRenderOrder);

  ShowLayerPreview(std::move(document).value(), options.document);

  int status = 0;
  if (headless) {
    // Must precede the frame: a headless backend here draws nothing but captured frames.
    backend->CaptureNextFrame(options.screenshot);
    clock->Advance(kHeadlessStep);
    loop.RunFrame();
    const auto& shot = backend->captureResult();
    if (!shot || !shot->ok()) status = Fail("no screenshot written" + (shot ? ": " + shot->error() : std::string()));
  } else {
    while (!loop.quitRequested()) loop.RunFrame();
  }
  // The hook refers to canvases, a local of this function, so it is removed before that goes out
  // of scope.
  loop.RemoveHook(hook);
  return status;
}

}  // namespace qylvane::app
