#include "app/desktop_display.h"

#include <memory>
#include <utility>

#include "engine/audio/audio_service.h"
#include "engine/backend/sdl/sdl_audio_output.h"
#include "engine/backend/sdl/sdl_font_set.h"
#include "engine/backend/sdl/sdl_image_decoder.h"
#include "engine/backend/sdl/sdl_input_source.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/text_measurer_service.h"

namespace qylvane::app {

DesktopDisplay::~DesktopDisplay() {
  if (canvasHook) engine::FrameLoop::Current().RemoveHook(*canvasHook);
}

bool DesktopDisplay::Open(bool headless) {
  engine::InstallSdlImageDecoder();
  if (headless) {
    // A fixed step on a manual clock: the frame clock, real time and the silent audio device all follow it.
    auto manual = std::make_unique<engine::ManualClock>();
    clock = manual.get();
    engine::Time::Current().SetClock(std::move(manual));
  }
  engine::sdl::SdlBackend::Options backendOptions;
  backendOptions.headless = headless;
  // A headless run steps a manual clock: nobody watches its frames, so it draws only the one it
  // captures and never waits for the next frame.
  backendOptions.drawOnlyCaptures = headless;
  backendOptions.pace = !headless;
  backend = engine::sdl::SdlBackend::Open(backendOptions);
  if (!backend) return false;
  if (!headless) {
    auto output = std::make_unique<engine::SdlAudioOutput>();
    if (output->Open()) {
      engine::Runtime::Current().Get<engine::AudioService>().Install(std::move(output));
    } else {
      // The service's own silent device stays, paced by the frame clock's source, which in a window is
      // the real clock: the song runs on in time and the level ends as with sound.
      engine::Log::Warning("Audio output could not open; sounds are silent");
    }
  }
  std::shared_ptr<engine::SdlFontSet> fonts;
  auto opened = engine::SdlFontSet::Open(engine::FontCandidates::Default());
  if (opened) {
    fonts = *opened;
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(std::make_shared<engine::SdlTextMeasurer>(fonts));
  } else {
    engine::Log::Error("Texts are not drawn: " + opened.error());
  }
  draw = std::make_unique<engine::SdlDraw>(backend->renderer(), fonts);
  canvases = std::make_unique<engine::SdlCanvasRenderer>(*draw);
  canvasHook = engine::FrameLoop::Current().AddHook(
      engine::FrameStage::Render,
      [this] {
        if (backend->DrawsThisFrame()) {
          canvases->Draw();
          return;
        }
        // Undrawn frames keep the canvases laid out over the same screen, as a drawn frame leaves them.
        engine::CanvasSystem& system = engine::Runtime::Current().Get<engine::CanvasSystem>();
        system.SetScreenSize(canvases->TargetSize());
        system.UpdateLayout();
      },
      engine::SdlCanvasRenderer::kRenderOrder);
  return true;
}

void DesktopDisplay::UseSdlInput() {
  auto source = std::make_shared<engine::SdlInputSource>([] { return engine::Time::Current().realtimeSinceStartup(); });
  source->SetWindowSize(1080, 1920);
  engine::Runtime::Current().Get<engine::Input>().SetSource(source);
  backend->AddEventListener([source](const SDL_Event& e) { source->HandleEvent(e); });
}

}  // namespace qylvane::app
