// The qylvane executable: opens the window and runs the frame loop until the window closes.
//   --headless   offscreen video and dummy audio drivers
//   --frames N   stop after N frames
//   --screenshot FILE.png   write the last of the N frames as PNG (needs --frames)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <variant>

#include "engine/audio/audio_service.h"
#include "engine/audio/sdl_audio_output.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/frame_loop.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input_source.h"
#include "engine/render/sdl_draw.h"
#include "engine/ui/sdl_canvas_renderer.h"
#include "engine/ui/sdl_font_set.h"
#include "engine/ui/sdl_text_measurer.h"
#include "engine/ui/text_measurer_service.h"

namespace {

struct Arguments {
  bool headless = false;
  long frames = -1;  // no limit
  std::string screenshot;
  bool ok = true;
};

Arguments Parse(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      args.headless = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      args.frames = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || args.frames < 0) args.ok = false;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      args.screenshot = argv[++i];
    } else {
      args.ok = false;
    }
  }
  // A screenshot is of the last frame, so the run needs an end.
  if (!args.screenshot.empty() && args.frames < 1) args.ok = false;
  return args;
}

// The SDL output (the dummy driver when headless); without a usable output the game plays silently on
// the fake device, so it still runs.
void InstallAudioOutput() {
  auto output = std::make_unique<engine::SdlAudioOutput>();
  if (!output->Open()) {
    engine::Log::Warning("Audio output could not open; sounds are silent");
    return;
  }
  engine::Runtime::Current().Get<engine::AudioService>().Install(std::move(output));
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args = Parse(argc, argv);
  if (!args.ok) {
    std::fprintf(stderr, "usage: qylvane [--headless] [--frames N [--screenshot FILE.png]]\n");
    return 2;
  }
  engine::Runtime runtime;
  engine::Log::Info("qylvane starting");
  auto backend = engine::sdl::SdlBackend::Open({args.headless});
  if (!backend) return 1;
  auto input = std::make_shared<engine::SdlInputSource>([] { return engine::Time::Current().realtimeSinceStartup(); });
  // The renderer's logical size maps mouse events to the 1080x1920 reference; touches are normalised.
  input->SetWindowSize(1080, 1920);
  engine::Runtime::Current().Get<engine::Input>().SetSource(input);
  backend->AddEventListener([input](const SDL_Event& e) { input->HandleEvent(e); });
  InstallAudioOutput();
  // Canvases draw over the world with the same fonts that measure their texts.
  std::shared_ptr<engine::SdlFontSet> fonts;
  auto opened = engine::SdlFontSet::Open(engine::FontCandidates::Default());
  if (auto* set = std::get_if<std::shared_ptr<engine::SdlFontSet>>(&opened)) {
    fonts = *set;
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(std::make_shared<engine::SdlTextMeasurer>(fonts));
  } else {
    engine::Log::Error("Texts are not drawn: " + std::get<std::string>(opened));
  }
  engine::SdlDraw canvasDraw(backend->renderer(), fonts);
  engine::SdlCanvasRenderer canvases(canvasDraw);
  canvases.Install();
  engine::FrameLoop& loop = engine::FrameLoop::Current();
  for (long frame = 0; !loop.quitRequested() && (args.frames < 0 || frame < args.frames); ++frame) {
    if (!args.screenshot.empty() && frame == args.frames - 1) backend->CaptureNextFrame(args.screenshot);
    loop.RunFrame();
  }
  if (!args.screenshot.empty()) {
    const auto& result = backend->captureResult();
    if (!result || !result->empty()) {
      std::fprintf(stderr, "qylvane: no screenshot written%s%s\n", result ? ": " : "", result ? result->c_str() : "");
      return 1;
    }
  }
  return 0;
}
