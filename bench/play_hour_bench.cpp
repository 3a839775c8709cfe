// Resident memory over an hour of scripted play across the screens, in fast time: the game booted
// headless against the local game server serving the demo pack (its content downloaded at the first
// start), through "BeforeGame" and "GameStart" to "MainMenu", then round after round: the start page
// into the disc selection, the centred disc into the song selection, a song's tile, its panel's Play,
// the level on auto play, the result presented over the panel, the settings opened from the song
// selection and left with the back key, back to the disc selection and the menu, the collections page
// and back. Frames are 1/60 s of game time each, run back to back; the wall clock moves with them.
// Resident memory is sampled after every screen; the figures are the process's peak after the first ten
// minutes of game time and at the end of the hour. Alone in its program, so that no other benchmark's
// memory counts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/game_road.h"
#include "bench/peak_memory.h"
#include "core/app/game_manager.h"
#include "core/save/chosen_mods.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "frontend/gate/get_server_config.h"
#include "frontend/mainmenu/main_menu_control.h"
#include "online/session/session_hooks.h"
#include "songselect/discs/disc_select_control.h"
#include "songselect/grid/level_item.h"
#include "songselect/panel/song_info_control.h"
#include "songselect/results/after_play_presentation.h"
#include "songselect/scene/level_select_control.h"
#include "songselect/scene/song_preview.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPack = QV_BINARY_DIR "/content/pack";
constexpr double kStep = 1.0 / 60;
constexpr double kHour = 3600;
constexpr double kFirstMinutes = 600;
// The song played each round: the first disc's song the server's player owns.
constexpr const char* kSong = "lumen";
// Frames a screen may take to come (game time, fast): beyond them the round failed.
constexpr int kScreenFrames = 60 * 60;

// The process's resident set now, in mebibytes (/proc/self/statm).
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class HourOfPlay {
 public:
  explicit HourOfPlay(GamePlace& place) : place_(place) {
    GameBoot::Boot(ServerBoot(place.ResourceUrl()));
    // The bar that takes the back key to the shown screen's back action, kept across scenes.
    world_.Create("BottomBar").AddComponent<BottomBar>();
    InstallCachedContent();
  }

  void Start() {
    Frame(false);  // the bar starts and keeps itself across scenes
    if (!BottomBar::instance()) throw std::runtime_error("the bottom bar did not start");
    engine::SceneLoader::Current().LoadScene(GetServerConfig::kSceneName);
    StartRoad road(true);
    Await([&] { return road.Step(); }, "the main menu");
    AwaitMenu();
    // The player's coins and dots last the hour; every level plays itself.
    place_.server().SetBalances(PlayerId(), 100000, 100000);
    ChosenMods::SetAutoPlay(true);
  }

  // One round of the screens.
  void Round() {
    MainMenuControl* menu = MainMenuControl::Instance();
    if (!menu || !menu->Working()) throw std::runtime_error("not on the main menu");
    EnterPage(*menu, 0);
    Await(
        [] {
          DiscSelectControl* discs = DiscSelectControl::Instance();
          return discs && discs->started() && !discs->carousel().onMove();
        },
        "the disc selection");
    Wait(0.5);
    DiscSelectControl::Instance()->Forward(DiscSelectControl::Instance()->carousel().moveTarget());
    Await(
        [] {
          LevelSelectControl* songs = LevelSelectControl::Instance();
          return songs && songs->phase() == kit::Screen::Phase::Shown;
        },
        "the song selection");
    Sample();
    Play();
    Sample();

    TapIn(LevelSelectControl::kSceneName, "Settings");
    Await([] { return SceneLoaded("Settings"); }, "the settings");
    Wait(2.0);
    Sample();
    TapIn("Settings", "SettingsPanel/Panel/Expanded/Back");
    Await([] { return !SceneLoaded("Settings") && ShownSongSelection(); }, "the song selection after the settings");
    // The first back key closes the song's panel, the second leaves.
    Back();
    Await(
        [] {
          engine::GameObject* panel = engine::testing::WidgetDriver::Find("LevelSelect/SongPanel");
          return !panel || !panel->activeInHierarchy();
        },
        "the song panel's close");
    Wait(1.0);
    Back();
    Await([] { return DiscSelectControl::Instance() != nullptr; }, "the disc selection after the song selection");
    Wait(1.0);
    Back();
    AwaitMenu();
    Sample();

    EnterPage(*MainMenuControl::Instance(), 1);
    Await([] { return ActiveScene() == "Collections"; }, "the collections");
    Wait(2.0);
    Sample();
    Back();
    AwaitMenu();
    Sample();
    ++rounds_;
  }

  double gameSeconds() const { return frames_ * kStep; }
  int rounds() const { return rounds_; }
  double peakAtTenMinutes() const { return peakAtTen_; }
  double residentAtTenMinutes() const { return residentAtTen_; }
  double residentNow() const { return ResidentMegabytes(); }

 private:
  static std::string ActiveScene() { return engine::SceneLoader::Current().activeScene().name; }
  static bool SceneLoaded(const std::string& name) {
    for (const engine::Scene& scene : engine::SceneLoader::Current().loadedScenes())
      if (scene.name == name) return true;
    return false;
  }
  static bool ShownSongSelection() {
    LevelSelectControl* songs = LevelSelectControl::Instance();
    return songs && songs->phase() == kit::Screen::Phase::Shown;
  }
  static std::string PlayerId() {
    User* user = SessionHooks::Current().user ? SessionHooks::Current().user() : nullptr;
    if (!user) throw std::runtime_error("nobody signed in");
    return user->_id;
  }

  // The last warning or error, for a failure's message.
  std::string LastLog() {
    const auto& entries = world_.log().entries;
    return entries.empty() ? std::string() : "; last logged: " + entries.back().text;
  }

  // One frame of game time; while a screen waits on the server, a breath of real time for it.
  void Frame(bool breathe) {
    world_.wallClock().Advance(std::chrono::microseconds(static_cast<long>(kStep * 1e6)));
    world_.Step(kStep);
    ++frames_;
    // Warnings and errors of the hour are not kept.
    if (frames_ % 600 == 0) world_.log().Clear();
    if (breathe) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }

  void Wait(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) Frame(false);
  }

  // Steps until `done` holds and no scene switch runs; a window left open or a screen that never comes
  // fails the run.
  void Await(const std::function<bool()>& done, const char* what) {
    for (int i = 0; !done() || GameManager::CurrentSceneManager()->IsSwitching(); ++i) {
      if (WindowControl* window = WindowStack::Current().Top()) {
        const std::string text = window->tipTextText ? window->tipTextText->text() : "";
        throw std::runtime_error(std::string("a window on the way to ") + what + ": " + text);
      }
      if (i > kScreenFrames)
        throw std::runtime_error(std::string("never came: ") + what + " (on " + ActiveScene() + ")" + LastLog());
      Frame(true);
    }
  }

  void AwaitMenu() {
    Await(
        [] {
          MainMenuControl* menu = MainMenuControl::Instance();
          // A screen left for the menu goes to "FakeMainMenu", which shows the kept menu again.
          const std::string scene = ActiveScene();
          return (scene == MainMenuControl::kSceneName || scene == MainMenuControl::kReturnScene) && menu &&
                 menu->gameObject().activeInHierarchy() && menu->Working() && !menu->carousel().inLerp;
        },
        "the main menu");
    Wait(0.5);
  }

  // Glides the menu to `page` and clicks its centred button.
  void EnterPage(MainMenuControl& menu, int page) {
    menu.StartLerpPage(page);
    Await([] { return !MainMenuControl::Instance()->carousel().inLerp; }, "the menu's page");
    Wait(0.3);
    MainMenuControl::Instance()->OnClickMainPageButton(page);
  }

  // A player taps once the screen takes touches again.
  void AwaitTouchable() {
    Await([] { return !TouchBlocker::Blocked(); }, "the screen to take touches");
  }

  void Back() {
    Await([] { return !TouchBlocker::Blocked() && !BottomBar::BackLock().Locked(); }, "the back key to be free");
    ui_.BackKey();
    Frame(false);
  }

  void TapIn(const std::string& scene, const std::string& path) {
    AwaitTouchable();
    if (!ui_.Tap(scene + "/" + path)) throw std::runtime_error("nothing to tap at " + scene + "/" + path);
    Frame(false);
  }

  // The song's tile, its panel's Play, the level on auto play, the result presented over the panel.
  void Play() {
    const std::string tile = std::string(LevelSelectControl::kSceneName) + "/Grid/Songs/Container/" + kSong;
    Await(
        [&] {
          engine::GameObject* object = engine::testing::WidgetDriver::Find(tile);
          LevelItem* item = object ? object->GetComponent<LevelItem>() : nullptr;
          return item && item->coverSettled();
        },
        "the song's tile");
    AwaitTouchable();
    if (!ui_.Tap(tile)) throw std::runtime_error("the song's tile cannot be tapped");
    Wait(1.0);
    LevelSelectControl* songs = LevelSelectControl::Instance();
    Await([&] { return songs->songInfoControl && !songs->songInfoControl->GetLengthRunning(); }, "the song's length");
    TapIn(LevelSelectControl::kSceneName, "SongPanel/SongInfo/Panel/Difficulties/Tab0");
    Await([&] { return songs->previewControl && songs->previewControl->ClipLength() >= 0.1f; }, "the preview clip");
    TapIn(LevelSelectControl::kSceneName, "SongPanel/SongInfo/Panel/Play");
    Await([] { return ActiveScene() == LevelSelectControl::kLevelScene; }, "the level");
    // The song plays itself to its end: no server on the way, no breath.
    for (int i = 0; ActiveScene() == LevelSelectControl::kLevelScene; ++i) {
      if (i > 60 * 60 * 10) throw std::runtime_error("the level never ended");
      Frame(false);
    }
    Await(
        [] {
          LevelSelectControl* back = LevelSelectControl::Instance();
          return back && back->afterPlay && back->afterPlay->stage() == AfterPlayPresentation::Stage::Done;
        },
        "the result's presentation");
    Wait(1.0);
  }

  void Sample() {
    if (gameSeconds() <= kFirstMinutes) {
      peakAtTen_ = PeakMemory::Megabytes();
      residentAtTen_ = ResidentMegabytes();
    }
  }

  GamePlace& place_;
  engine::testing::TestWorld world_{kStep};
  engine::testing::WidgetDriver ui_{world_};
  long frames_ = 0;
  int rounds_ = 0;
  double peakAtTen_ = 0;
  double residentAtTen_ = 0;
};

void PlayHour(benchmark::State& state) {
  for (auto _ : state) {
    try {
      GamePlace& place = GamePlace::Instance(kPack);
      HourOfPlay play(place);
      play.Start();
      const Clock::time_point begin = Clock::now();
      while (play.gameSeconds() < kHour) play.Round();
      state.counters["peak_10min_MB"] = play.peakAtTenMinutes();
      state.counters["peak_end_MB"] = PeakMemory::Megabytes();
      state.counters["peak_growth"] =
          play.peakAtTenMinutes() > 0 ? PeakMemory::Megabytes() / play.peakAtTenMinutes() : 0;
      state.counters["rss_10min_MB"] = play.residentAtTenMinutes();
      const double residentEnd = play.residentNow();
      state.counters["rss_end_MB"] = residentEnd;
      state.counters["rss_growth"] = play.residentAtTenMinutes() > 0 ? residentEnd / play.residentAtTenMinutes() : 0;
      state.counters["rounds"] = play.rounds();
      state.counters["game_minutes"] = play.gameSeconds() / 60;
      state.counters["wall_s"] = std::chrono::duration<double>(Clock::now() - begin).count();
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
      return;
    }
  }
}
// One hour is the figure; repeating it only repeats the peak.
BENCHMARK(PlayHour)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace qylvane::bench
