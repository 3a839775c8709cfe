#include "app/front_end_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/desktop_display.h"
#include "core/app/app_hooks.h"
#include "core/app/frame_control.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_loader.h"
#include "engine/text/json_field.h"
#include "engine/text/json_reader.h"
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

// The game's scene lines on the run's output, as they come: the runtime's log shows warnings and
// errors only.
class SceneLines : public engine::LogSink {
 public:
  void Write(const engine::LogEntry& entry) override {
    if (entry.level != engine::LogLevel::Info || !entry.text.starts_with(GameBoot::kSceneLinePrefix)) return;
    std::printf("%s\n", entry.text.c_str());
    std::fflush(stdout);
  }
};

class FrontEnd {
 public:
  explicit FrontEnd(const FrontEndOptions& options) : options_(options) {}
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
  DesktopDisplay display_;
  double promptSince_ = -1;
  double readySince_ = -1;
  bool startTapped_ = false;
};

bool FrontEnd::OpenBackend() {
  if (!display_.Open(options_.headless)) return false;
  display_.UseSdlInput();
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
  if (display_.clock) display_.clock->Advance(options_.dt);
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
  runtime_.log().AddSink(std::make_shared<SceneLines>());
  engine::Log::Info("qylvane starting");
  if (!OpenBackend()) return Fail("cannot open the display");
  Boot();
  const double start = engine::Time::Current().unscaledTime();
  engine::FrameLoop& loop = engine::FrameLoop::Current();
  bool captured = options_.screenshot.empty();
  for (long frame = 0; !loop.quitRequested(); ++frame) {
    if (options_.frames > 0 && frame >= options_.frames) break;
    if (!captured && options_.frames > 0 && frame == options_.frames - 1) {
      display_.backend->CaptureNextFrame(options_.screenshot);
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
    const auto& shot = display_.backend->captureResult();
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
