/*
 * Runs the game one frame at a time until a quit, a frame count or, in a headless run, the verdict
 * of a scripted player. Each pass moves the manual clock if there is one, runs an engine frame and
 * then lets the player look at what that frame left behind. The player polls: it confirms the
 * download prompt and presses start, then follows a chain of steps from the main menu to the
 * song's result, and a step whose screen is not ready is tried again after the next frame. No
 * value from the player means carry on; a value is the exit status and ends the loop.
 */
#include "app/front_end_run.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop_display.h"
#include "app/run_report.h"
#include "cards/exchange/card_scan_control.h"
#include "core/app/app_hooks.h"
#include "core/app/frame_control.h"
#include "core/save/chosen_mods.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_loader.h"
#include "engine/text/json_field.h"
#include "engine/text/json_reader.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "frontend/boot/game_boot.h"
#include "frontend/gate/get_server_config.h"
#include "frontend/mainmenu/main_menu_control.h"
#include "frontend/start/game_start.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "online/request/game_server_settings.h"
#include "songselect/discs/disc_select_control.h"
#include "songselect/grid/level_item.h"
#include "songselect/results/after_play_presentation.h"
#include "songselect/scene/level_select_control.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane::app {

namespace {

// Game time after which a headless run that got nowhere stops.
constexpr double kMaxHeadlessSeconds = 600;
// A headless run waits this long on the prompt and the start button, as a player would look first.
constexpr double kHeadlessTapDelay = 1.0;

// Returns the failing status so that a caller can report and leave in one statement. The text goes
// to stderr, apart from the progress and result lines on stdout.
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

// A file that does not open, text that does not parse, a missing key and an empty address all come
// back as no value, so Boot passes the result on without checks of its own.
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
    // Flushed line by line, so that a program reading the output through a pipe sees a scene when
    // it is entered, not when the buffer fills.
    std::fflush(stdout);
  }
};

// A headless run's finger on the reference screen: a tap is a press in one frame and a lift in the
// next, where the widget's rectangle has its centre.
class HeadlessFinger : public engine::InputSource {
 public:
  void Collect(std::vector<engine::InputEvent>& out) override {
    // The lift is handled before the press. A press sets lift_ for the next call; with the blocks
    // swapped, the touch would begin and end within one frame. A tap at (540, 960) gives Began in
    // the first call and Ended at the same point in the second.
    if (lift_) {
      out.push_back(engine::InputEvent::Finger(0, engine::TouchPhase::Ended, lift_->x, lift_->y, 0));
      lift_.reset();
    }
    if (press_) {
      out.push_back(engine::InputEvent::Finger(0, engine::TouchPhase::Began, press_->x, press_->y, 0));
      lift_ = press_;
      press_.reset();
    }
  }
  engine::ScreenSize Size() const override { return engine::CanvasSystem::kReferenceScreen; }

  // False when the widget is not shown.
  bool Tap(engine::GameObject& widget) {
    if (!widget.activeInHierarchy()) return false;
    auto* rect = dynamic_cast<engine::RectTransform*>(&widget.transform());
    if (!rect) return false;
    // The layout is brought up to date first, because the corners read next depend on it.
    engine::Runtime::Current().Get<engine::CanvasSystem>().UpdateLayout();
    const auto corners = rect->WorldCorners();
    // Corners 0 and 2 are opposite, so their mean is the centre: x of 100 and 300 gives 200.
    // Nothing is sent here; the press waits for the next Collect.
    press_ = engine::Vector2{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    return true;
  }
  // True from the tap until Collect has handed over its lift, which takes two calls. Ready tests
  // this, so a new tap does not overwrite one that is still waiting.
  bool busy() const { return press_ || lift_; }

 private:
  std::optional<engine::Vector2> press_, lift_;
};

// Searches the world's root objects and takes the first controller found; null when no root has
// one.
NormalModeInLevelController* PlayingController() {
  for (engine::GameObject* root : engine::World::Current().roots())
    if (auto* made = root->GetComponent<NormalModeInLevelController>()) return made;
  return nullptr;
}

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
  // After the first scenes, the road on auto: the main menu's start page, the centred disc, a song of
  // the song selection on auto play, and its result.
  enum class Road { Menu, Discs, Songs, Panel, Playing, Result };
  std::optional<int> DriveRoad(double now);
  // Holds once the step is kHeadlessTapDelay old and the last tap is finished: a step begun at
  // 12.0 may act from 13.0 on.
  bool Ready(double now) const { return now - stepSince_ >= kHeadlessTapDelay && !finger_->busy(); }
  void Next(Road road, double now) {
    road_ = road;
    stepSince_ = now;
  }

  // Kept by reference, so the options must outlive this object, as they do in RunFrontEnd.
  const FrontEndOptions& options_;
  // Declared before display_, so it is built first and destroyed last: the display's destructor
  // still removes its hook from the current frame loop.
  engine::Runtime runtime_;
  DesktopDisplay display_;
  // Unscaled time at which the prompt was first seen, from which the tap delay counts; a negative
  // value means not seen yet. readySince_ works the same way for the start button.
  double promptSince_ = -1;
  double readySince_ = -1;
  bool startTapped_ = false;
  // Shared, because the input service receives it as its source while the steps go on tapping
  // through it.
  std::shared_ptr<HeadlessFinger> finger_ = std::make_shared<HeadlessFinger>();
  // Empty until the main menu is reached; from then on Drive hands each frame to DriveRoad.
  std::optional<Road> road_;
  // Start of the current wait. Next sets it on a change of step, and a step may move it forward to
  // wait again without changing.
  double stepSince_ = 0;
  engine::Ref<NormalModeInLevelController> playing_;
  // Tells the song selection after the level from the one before it, since both have the same
  // scene name.
  bool levelEntered_ = false;
  engine::Ref<AfterPlayPresentation> presentation_;
};

// The input comes second because UseSdlInput registers its listener on the backend that a
// successful Open has created.
bool FrontEnd::OpenBackend() {
  if (!display_.Open(options_.headless)) return false;
  display_.UseSdlInput();
  return true;
}

// Transport settings are applied before the game boots, and the first scene is requested last,
// when the frame control, the bottom bar, the quit hook and the content are set up.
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
  // The back key (Escape, or a phone's back button) reaches the screens through the bottom bar, kept
  // across every scene from the first one on.
  engine::GameObject& bottomBar = engine::World::Current().Create("BottomBar");
  bottomBar.AddComponent<BottomBar>();
  engine::DontDestroyOnLoad(bottomBar);
  // Run's loop tests for this request before it starts another frame.
  AppHooks::Current().quit = [] { engine::FrameLoop::Current().RequestQuit(); };
  const std::filesystem::path cache = engine::Preferences::DefaultDirectory() / "content";
  // A failure here is logged and does not stop the boot; the first scene is still loaded.
  if (auto installed = GameStart::InstallRemoteContent(cache); !installed)
    engine::Log::Error("Downloaded content is not available: " + installed.error());
  engine::SceneLoader::Current().LoadScene(options_.cardScan ? RividuzControl::kSceneName
                                                             : GetServerConfig::kSceneName);
}

void FrontEnd::Step() {
  // The clock moves before the frame, so the frame sees the new time: at a step of 1/60, sixty
  // calls make one second of game time. In a window there is no manual clock and this is skipped.
  if (display_.clock) display_.clock->Advance(options_.dt);
  engine::FrameLoop::Current().RunFrame();
}

std::optional<int> FrontEnd::Drive() {
  const double now = engine::Time::Current().unscaledTime();
  // Tested before everything else, on the road as well: the scripted player closes no windows, so
  // one on the stack ends the run with its title and text as the reason.
  if (WindowControl* window = WindowStack::Current().Top()) {
    const std::string title = window->titleText ? window->titleText->text() : "";
    const std::string text = window->tipTextText ? window->tipTextText->text() : "";
    return Fail("stopped at the window \"" + title + "\": " + text);
  }
  if (road_) return DriveRoad(now);
  const std::string active = engine::SceneLoader::Current().activeScene().name;
  if (active == GameStart::kMainMenuScene) {
    std::printf("qylvane: main menu reached\n");
    // From here on the finger replaces the window's input. The prompt and the start button before
    // this point are answered by direct calls, without touches.
    engine::Runtime::Current().Get<engine::Input>().SetSource(finger_);
    Next(Road::Menu, now);
    return std::nullopt;
  }
  GameStart* start = GameStart::instance();
  // Not an error: the start screen or its bar may not exist yet, so the player looks again after
  // the next frame.
  if (!start || !start->nowBarControl) return std::nullopt;
  GameStartNowBarControl& bar = *start->nowBarControl;
  // An awaiter that is not completed is still waiting for its answer; once it has one, this block
  // is passed over and Confirm is not repeated.
  if (bar.state() == 1 && !bar.awaiter().completed()) {
    if (promptSince_ < 0) {
      promptSince_ = now;
      std::printf("qylvane: download of %s asked for\n", bar.statusText ? bar.statusText->text().c_str() : "?");
    }
    // A prompt first seen at 4.0 is confirmed in the first frame at or after 5.0.
    if (now - promptSince_ >= kHeadlessTapDelay) bar.Confirm(true);
  }
  if (start->loadOver() && !startTapped_) {
    if (readySince_ < 0) {
      readySince_ = now;
      std::printf("qylvane: content ready, \"%s\"\n", bar.statusText ? bar.statusText->text().c_str() : "");
    }
    if (now - readySince_ >= kHeadlessTapDelay) {
      // Set so that later frames, in which loading is still over, do not press start again.
      startTapped_ = true;
      start->StartGame();
      // Read as soon as StartGame returns, within the same frame. A main menu that was not
      // prepared ends the run with 0, not as a failure.
      if (!start->mainMenuPrepared()) {
        std::printf("qylvane: the start button asked for the main menu, which this build does not have\n");
        return 0;
      }
    }
  }
  return std::nullopt;
}

// Takes at most one action per call. Each case first checks that its screen is there and settled,
// then acts and calls Next, which restarts the delay for the following step.
std::optional<int> FrontEnd::DriveRoad(double now) {
  const std::string active = engine::SceneLoader::Current().activeScene().name;
  switch (*road_) {
    case Road::Menu: {
      MainMenuControl* menu = MainMenuControl::Instance();
      if (active != MainMenuControl::kSceneName || !menu || !menu->Working() || !menu->carousel().Settled() ||
          !Ready(now))
        return std::nullopt;
      if (!menu->OnStartPage()) {
        // Page 0 is the start page. When it is hidden the run fails at once; it would otherwise
        // keep waiting until the time limit.
        if (menu->carousel().Hidden(0)) return Fail("the main menu's start page is hidden for this player");
        menu->BackToStart();
        // The step stays the same but its delay starts over, and the carousel must have settled
        // again before the button is tapped.
        stepSince_ = now;
        return std::nullopt;
      }
      for (const auto& view : menu->mainPageButtonControls()) {
        // The button has to belong to the centred page. If Tap finds it not shown, the step does
        // not advance and the search is repeated next frame.
        if (view && view->pageIndex == menu->carousel().Centre() && finger_->Tap(view->gameObject())) {
          Next(Road::Discs, now);
          break;
        }
      }
      return std::nullopt;
    }
    case Road::Discs: {
      DiscSelectControl* discs = DiscSelectControl::Instance();
      if (active != DiscSelectControl::kSceneName || !discs || !discs->started() || !Ready(now)) return std::nullopt;
      // The centred disc: the entry nearest the screen's middle.
      engine::GameObject* centred = nullptr;
      float nearest = 0;
      for (const auto& entry : discs->entryButtons()) {
        if (!entry || !entry->rectTransform || !entry->gameObject().activeInHierarchy()) continue;
        const auto corners = entry->rectTransform->WorldCorners();
        // Distance of the entry's centre from 540, half of the 1080-wide reference screen. Centres
        // at 200, 560 and 920 give 340, 20 and 380, so the second is chosen; on a tie the earlier
        // entry stays.
        const float off = std::abs((corners[0].x + corners[2].x) * 0.5f - 540.0f);
        if (!centred || off < nearest) {
          centred = &entry->gameObject();
          nearest = off;
        }
      }
      if (!centred) return Fail("the disc selection shows no disc");
      std::printf("qylvane: disc selection, entering the centred disc\n");
      finger_->Tap(*centred);
      Next(Road::Songs, now);
      return std::nullopt;
    }
    case Road::Songs: {
      LevelSelectControl* songs = LevelSelectControl::Instance();
      if (active != LevelSelectControl::kSceneName || !songs || !songs->levelPanelControl || !Ready(now))
        return std::nullopt;
      // The stored song when it is open to play, else the first one that is.
      LevelItem* chosen = nullptr;
      for (const engine::Ref<LevelItem>& item : songs->levelPanelControl->LevelItems()) {
        LevelItem* tile = item.Get();
        if (!tile || !tile->level || !tile->coverSettled() || tile->purchasable || !tile->circleCollider ||
            !tile->circleCollider->enabled())
          continue;
        // The first playable tile is taken provisionally and later ones replace it only when they
        // hold the selected level. With A, B and C open and B selected, A is taken, then B, and C
        // leaves it alone.
        if (!chosen || tile->level == songs->SelectedLevel) chosen = tile;
      }
      // No tile is playable yet, for instance while covers are still settling; the step waits,
      // bounded by the run's time limit.
      if (!chosen) return std::nullopt;
      std::printf("qylvane: song selection, opening %s\n", chosen->level->id.c_str());
      finger_->Tap(chosen->gameObject());
      Next(Road::Panel, now);
      return std::nullopt;
    }
    case Road::Panel: {
      LevelSelectControl* songs = LevelSelectControl::Instance();
      if (!songs || !songs->songInfoControl || !songs->songPanel || !songs->songPanel->activeInHierarchy() ||
          songs->songInfoControl->GetLengthRunning() || !songs->songInfoPanel || !Ready(now))
        return std::nullopt;
      engine::GameObject* play = nullptr;
      for (engine::GameObject* child : songs->songInfoPanel->children())
        if (child->name() == "Play") play = child;
      if (!play) return Fail("the song panel has no play button");
      // Chosen before the tap: the touch is delivered by a later Collect, so auto play is already
      // set when the button reacts.
      ChosenMods::SetAutoPlay(true);
      std::printf("qylvane: playing on auto\n");
      finger_->Tap(*play);
      Next(Road::Playing, now);
      return std::nullopt;
    }
    case Road::Playing: {
      // A frame without a controller leaves the last reference in place. This step taps nothing,
      // so unlike the others it does not wait for Ready.
      if (NormalModeInLevelController* controller = PlayingController()) playing_ = controller;
      if (active == LevelSelectControl::kLevelScene) levelEntered_ = true;
      InLevelControl* hand = InLevelControl::Instance();
      LevelSelectControl* songs = LevelSelectControl::Instance();
      // Back in the song selection after the level: the run's result, read before its controller goes.
      if (!levelEntered_ || active != LevelSelectControl::kSceneName || !songs || !playing_ || !hand ||
          !hand->controllerSet || !hand->ControllerOver)
        return std::nullopt;
      const InsideLevelResult result = hand->ControllerOver();
      if (result.songFailed) return Fail("the song could not be played; the run has no result");
      std::printf("%s\n", ResultLine(result, playing_->score().nowPercent(), playing_->score().dotNum()).c_str());
      std::fflush(stdout);
      presentation_ = songs->afterPlay;
      Next(Road::Result, now);
      return std::nullopt;
    }
    case Road::Result: {
      // The run ends once the song selection has taken the play back and rests (an auto play records
      // nothing; another one is uploaded and presented first).
      using Stage = AfterPlayPresentation::Stage;
      const Stage stage = presentation_ ? presentation_->stage() : Stage::Idle;
      // Each busy frame moves the wait up to now, so the run ends after a full second of rest:
      // last busy at 90.0, it ends at 91.0. A missing presentation counts as idle.
      if (stage == Stage::LevelOver || stage == Stage::Drops || stage == Stage::ExtraData || TouchBlocker::Blocked())
        stepSince_ = now;
      if (Ready(now)) return 0;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

int FrontEnd::Run() {
  // Added before the boot, so that the line of the very first scene is printed too.
  runtime_.log().AddSink(std::make_shared<SceneLines>());
  engine::Log::Info("qylvane starting");
  if (!OpenBackend()) return Fail("cannot open the display");
  Boot();
  const double start = engine::Time::Current().unscaledTime();
  engine::FrameLoop& loop = engine::FrameLoop::Current();
  // Without a screenshot path the capture counts as done, which keeps the request below from being
  // made.
  bool captured = options_.screenshot.empty();
  for (long frame = 0; !loop.quitRequested(); ++frame) {
    if (options_.frames > 0 && frame >= options_.frames) break;
    // Requested before the last frame runs, since it applies to the next one drawn: with 3 frames,
    // numbered 0 to 2, it is made at frame 2.
    if (!captured && options_.frames > 0 && frame == options_.frames - 1) {
      display_.backend->CaptureNextFrame(options_.screenshot);
      captured = true;
    }
    Step();
    // The scripted player works only without a frame count; a headless run with one just runs its
    // frames.
    if (options_.headless && options_.frames < 0 && !options_.cardScan) {
      if (std::optional<int> over = Drive()) return *over;
      if (engine::Time::Current().unscaledTime() - start > kMaxHeadlessSeconds)
        return Fail(road_ ? "the road on auto did not end in time" : "the main menu was not reached in time");
    }
  }
  if (!options_.screenshot.empty()) {
    const auto& shot = display_.backend->captureResult();
    // No result at all is a failure too, for example when a quit came before the last frame.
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
