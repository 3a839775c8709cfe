#include "app/front_end_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/app/app_hooks.h"
#include "core/app/frame_control.h"
#include "engine/audio/audio_service.h"
#include "engine/backend/sdl/sdl_audio_output.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_draw.h"
#include "engine/backend/sdl/sdl_font_set.h"
#include "engine/backend/sdl/sdl_image_decoder.h"
#include "engine/backend/sdl/sdl_input_source.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/core/clock.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_loader.h"
#include "engine/text/json_field.h"
#include "engine/text/json_reader.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/text_measurer_service.h"
#include "frontend/boot/game_boot.h"
#include "frontend/gate/get_server_config.h"
#include "frontend/start/game_start.h"
#include "online/request/game_server_settings.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane::app {

namespace {

// Game time after which a headless run that got nowhere stops.
constexpr double kMaxHeadlessSeconds = 600;
// A headless run waits this long on the prompt and the start button, as a player would look first.
constexpr double kHeadlessTapDelay = 1.0;

int Fail(const std::string& message) {
  std::fprintf(stderr, "qylvane: %s\n", message.c_str());
  return 1;
}

// The one key of the client settings that the request layer does not read.
struct ContentAddress {
  std::optional<std::string> resourceUrl;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("resourceUrl", &ContentAddress::resourceUrl));
  }
};

std::optional<std::string> ResourceUrlOfSettings() {
  std::ifstream in(GameServerSettings::ConfigPath(), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  auto read = engine::ReadJson<ContentAddress>(text.str());
  if (!read || !read->resourceUrl || read->resourceUrl->empty()) return std::nullopt;
  return read->resourceUrl;
}

class FrontEnd {
 public:
  explicit FrontEnd(const FrontEndOptions& options) : options_(options) {}
  ~FrontEnd() {
    if (canvasHook_) engine::FrameLoop::Current().RemoveHook(*canvasHook_);
  }
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  int Run();

 private:
  bool OpenBackend();
  void Boot();
  void Step();
  // A headless run's player; returns an exit status once the run is over.
  std::optional<int> Drive();

  const FrontEndOptions& options_;
  engine::Runtime runtime_;
  engine::ManualClock* clock_ = nullptr;
  std::unique_ptr<engine::sdl::SdlBackend> backend_;
  std::unique_ptr<engine::SdlDraw> draw_;
  std::unique_ptr<engine::SdlCanvasRenderer> canvases_;
  std::optional<engine::FrameLoop::HookId> canvasHook_;
  double promptSince_ = -1;
  double readySince_ = -1;
  bool startTapped_ = false;
};

bool FrontEnd::OpenBackend() {
  engine::InstallSdlImageDecoder();
  if (options_.headless) {
    auto clock = std::make_unique<engine::ManualClock>();
    clock_ = clock.get();
    engine::Time::Current().SetClock(std::move(clock));
  }
  engine::sdl::SdlBackend::Options backendOptions;
  backendOptions.headless = options_.headless;
  backendOptions.drawOnlyCaptures = options_.headless;
  backendOptions.pace = !options_.headless;
  backend_ = engine::sdl::SdlBackend::Open(backendOptions);
  if (!backend_) return false;
  if (!options_.headless) {
    auto output = std::make_unique<engine::SdlAudioOutput>();
    if (output->Open()) {
      runtime_.Get<engine::AudioService>().Install(std::move(output));
    } else {
      engine::Log::Warning("Audio output could not open; sounds are silent");
    }
  }
  std::shared_ptr<engine::SdlFontSet> fonts;
  if (auto opened = engine::SdlFontSet::Open(engine::FontCandidates::Default())) {
    fonts = *opened;
    runtime_.Get<engine::TextMeasurerService>().Set(std::make_shared<engine::SdlTextMeasurer>(fonts));
  } else {
    engine::Log::Error("Texts are not drawn: " + opened.error());
  }
  draw_ = std::make_unique<engine::SdlDraw>(backend_->renderer(), fonts);
  canvases_ = std::make_unique<engine::SdlCanvasRenderer>(*draw_);
  canvasHook_ = engine::FrameLoop::Current().AddHook(
      engine::FrameStage::Render,
      [this] {
        if (backend_->DrawsThisFrame()) {
          canvases_->Draw();
          return;
        }
        engine::CanvasSystem& system = runtime_.Get<engine::CanvasSystem>();
        system.SetScreenSize(canvases_->TargetSize());
        system.UpdateLayout();
      },
      engine::SdlCanvasRenderer::kRenderOrder);
  auto source = std::make_shared<engine::SdlInputSource>([] { return engine::Time::Current().realtimeSinceStartup(); });
  source->SetWindowSize(1080, 1920);
  runtime_.Get<engine::Input>().SetSource(source);
  backend_->AddEventListener([source](const SDL_Event& e) { source->HandleEvent(e); });
  return true;
}

void FrontEnd::Boot() {
  const GameServerSettings settings = GameServerSettings::LoadAtStart();
  settings.ApplyTransportSettings();
  GameBoot::Options boot;
  boot.server = settings;
  // The local game server's player logs in by its token through the desktop SDK.
  if (!settings.token.empty()) {
    DesktopSDK::Settings desktop;
    desktop.serverUrl = settings.serverUrl;
    desktop.token = settings.token;
    desktop.resourceUrl = ResourceUrlOfSettings();
    boot.desktopSdk = desktop;
  }
  engine::GameObject& appRoot = GameBoot::Boot(boot);
  // The game's frame clock: it follows the display after the first scene's start rate.
  appRoot.AddComponent<FrameControl>();
  AppHooks::Current().quit = [] { engine::FrameLoop::Current().RequestQuit(); };
  const std::filesystem::path cache = engine::Preferences::DefaultDirectory() / "content";
  if (auto installed = GameStart::InstallRemoteContent(cache); !installed)
    engine::Log::Error("Downloaded content is not available: " + installed.error());
  engine::SceneLoader::Current().LoadScene(GetServerConfig::kSceneName);
}

void FrontEnd::Step() {
  if (clock_) clock_->Advance(options_.dt);
  engine::FrameLoop::Current().RunFrame();
}

std::optional<int> FrontEnd::Drive() {
  const double now = engine::Time::Current().unscaledTime();
  if (WindowControl* window = WindowStack::Current().Top()) {
    const std::string title = window->titleText ? window->titleText->text() : "";
    const std::string text = window->tipTextText ? window->tipTextText->text() : "";
    return Fail("stopped at the window \"" + title + "\": " + text);
  }
  const std::string active = engine::SceneLoader::Current().activeScene().name;
  if (active == GameStart::kMainMenuScene) {
    std::printf("qylvane: main menu reached\n");
    return 0;
  }
  GameStart* start = GameStart::instance();
  if (!start || !start->nowBarControl) return std::nullopt;
  GameStartNowBarControl& bar = *start->nowBarControl;
  if (bar.state() == 1 && !bar.awaiter().completed()) {
    if (promptSince_ < 0) {
      promptSince_ = now;
      std::printf("qylvane: download of %s asked for\n", bar.statusText ? bar.statusText->text().c_str() : "?");
    }
    if (now - promptSince_ >= kHeadlessTapDelay) bar.Confirm(true);
  }
  if (start->loadOver() && !startTapped_) {
    if (readySince_ < 0) {
      readySince_ = now;
      std::printf("qylvane: content ready, \"%s\"\n", bar.statusText ? bar.statusText->text().c_str() : "");
    }
    if (now - readySince_ >= kHeadlessTapDelay) {
      startTapped_ = true;
      start->StartGame();
      if (!start->mainMenuPrepared()) {
        std::printf("qylvane: the start button asked for the main menu, which this build does not have\n");
        return 0;
      }
    }
  }
  return std::nullopt;
}

int FrontEnd::Run() {
  engine::Log::Info("qylvane starting");
  if (!OpenBackend()) return Fail("cannot open the display");
  Boot();
  const double start = engine::Time::Current().unscaledTime();
  engine::FrameLoop& loop = engine::FrameLoop::Current();
  bool captured = options_.screenshot.empty();
  for (long frame = 0; !loop.quitRequested(); ++frame) {
    if (options_.frames > 0 && frame >= options_.frames) break;
    if (!captured && options_.frames > 0 && frame == options_.frames - 1) {
      backend_->CaptureNextFrame(options_.screenshot);
      captured = true;
    }
    Step();
    if (options_.headless && options_.frames < 0) {
      if (std::optional<int> over = Drive()) return *over;
      if (engine::Time::Current().unscaledTime() - start > kMaxHeadlessSeconds)
        return Fail("the main menu was not reached in time");
    }
  }
  if (!options_.screenshot.empty()) {
    const auto& shot = backend_->captureResult();
    if (!shot || !shot->ok()) return Fail("no screenshot written" + (shot ? ": " + shot->error() : std::string()));
  }
  return 0;
}

}  // namespace

int RunFrontEnd(const FrontEndOptions& options) {
  FrontEnd frontEnd(options);
  return frontEnd.Run();
}

}  // namespace qylvane::app
