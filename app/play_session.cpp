#include "app/play_session.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/desktop_display.h"
#include "app/run_report.h"
#include "app/silent_clip.h"
#include "core/app/app_hooks.h"
#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/audio/addressable_audio_source.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/challenge_level_info.h"
#include "core/catalogue/challenge_level_table.h"
#include "core/catalogue/level_control.h"
#include "core/save/chosen_mods.h"
#include "core/text/multi_language_service.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/assets/memory_asset_provider.h"
#include "engine/assets/text_asset.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/cue_sheet_data.h"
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
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/result.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"
#include "engine/input/touch_script.h"
#include "engine/scene/scene_loader.h"
#include "engine/text/json_reader.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/text_measurer_service.h"
#include "frontend/boot/game_boot.h"
#include "gameplay/chart/chart_time.h"
#include "gameplay/judge/in_level_settings.h"
#include "gameplay/judge/low_level_touch_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_scene.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/modes/challenge_in_level_controller.h"
#include "gameplay/modes/challenge_mode_template.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "gameplay/modes/normal_mode_template.h"

namespace qylvane::app {

namespace {

// Frames allowed for loading the catalogue or a chart before giving up.
constexpr int kLoadFrames = 600;
// Game time after which a headless run that never returned is stopped.
constexpr double kMaxHeadlessSeconds = 600;
// The music id of a chart played outside any catalogue.
constexpr const char* kLocalMusicId = "local";
// The pack's list of challenge levels, standing in for the one the game server sends at login.
constexpr const char* kChallengeLevelsKey = "ChallengeLevels";

// Returns the exit status 1 with the message printed, so that a caller can end the run with
// `return Fail(...)`.
int Fail(const std::string& message) {
  std::fprintf(stderr, "qylvane play: %s\n", message.c_str());
  return 1;
}

// An empty file gives an empty string, not nullopt: inserting no characters sets the fail bit of
// `text`, while only the state of `in` is tested here.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

// The end of the chart's last note (holds by their end), in seconds.
double ChartLength(const InLevel::Chart& chart) {
  // Works in the chart's own beats and converts once at the end. With a hold at beat 12 that ends
  // at 20 and a tap at 16, lastBeat goes 12, 20, 20. A hold's end is compared, not assigned, so an
  // end before its start cannot shorten the result. A chart without notes converts beat 0.
  float lastBeat = 0;
  for (const auto& line : chart.lines) {
    for (const auto& note : line.notes) {
      lastBeat = std::max(lastBeat, note.time);
      if (note.type == InLevel::Note::kHold && !note.otherInformations.empty())
        lastBeat = std::max(lastBeat, note.otherInformations[0]);
    }
  }
  return InLevel::ChartTime::ChartTimeToRealTime(chart, lastBeat);
}

// The level and its chosen difficulty to play, with the chart read.
struct Selection {
  std::shared_ptr<Level> level;
  // Index into level->chartInfos; 0 is also the single entry that SelectChartFile makes.
  int difficulty = 0;
  InLevel::Chart chart;
};

// A challenge level to play, with the pack's table of challenge levels and its chart read.
struct ChallengeSelection {
  // Shared because the controller keeps using the table after this selection is gone.
  std::shared_ptr<ChallengeLevelTable> table;
  ChallengeLevelInfo level;
  InLevel::Chart chart;
};

// The stand-in for the song selection's list (or the challenge screen), entered after the level: takes
// the result once.
class LevelSelectStandIn : public engine::Behaviour {
 public:
  // Assigned after AddComponent has returned, so it relies on Start running later than that; when
  // empty, entering the scene does nothing.
  std::function<void()> onEntered;

 protected:
  void Start() override {
    if (onEntered) onEntered();
  }
};

// The lambdas given to the scene loader and to AppHooks hold `this`, so a session must keep its
// address, hence no copying, and must outlive the frames it runs.
class Session {
 public:
  explicit Session(const PlayOptions& options) : options_(options) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int Run();

 private:
  bool OpenBackend();
  engine::Result<void> InstallInput();
  void Step();
  engine::Result<Selection> SelectFromCatalogue();
  engine::Result<Selection> SelectChartFile();
  // Opens the pack (--content, or the demo pack) and loads its level catalogue.
  engine::Result<std::shared_ptr<engine::AssetProvider>> OpenCatalogue();
  engine::Result<ChallengeSelection> SelectChallenge();
  // Makes the challenge controller and hands it the level; false (with the message shown) on failure.
  int StartChallenge(SceneManager& scenes);
  // Runs the frames until the run returns (or the frame count or a headless run's time is up), then
  // writes what was asked for.
  int PlayToTheEnd();
  engine::Result<std::string> LoadText(engine::AssetProvider& provider, const std::string& key);
  template <class T>
  engine::Result<std::shared_ptr<T>> Load(engine::AssetProvider& provider, const std::string& key);
  void AddBuiltInHitSounds(engine::MemoryAssetProvider& provider);
  // The pack's locale table of the system's language, or the English one beneath the others: the
  // level's texts (the pause screen's tips, challenge titles and hints) come from it.
  void LoadLocaleTexts(engine::AssetProvider& provider);
  LevelInformation* FindLevelInformation();
  void Collect();

  // A reference: the caller's options must live as long as the session.
  const PlayOptions& options_;
  // Declared before the display and the object references so that it is destroyed after them, as
  // members go in reverse order.
  engine::Runtime runtime_;
  DesktopDisplay display_;
  // Null unless --touches was given; the same object is also the input's source, so driving it
  // here changes what the input delivers.
  std::shared_ptr<engine::ScriptedInputSource> script_;
  bool scriptDriven_ = false;
  // Not owned; set once by Run after booting, and needed before OpenCatalogue, which adds
  // components to it.
  engine::GameObject* appRoot_ = nullptr;
  // Only one of controller_ and challengeController_ is set in a run; Collect tells the two modes
  // apart by which one answers.
  engine::Ref<NormalModeInLevelController> controller_;
  engine::Ref<ChallengeInLevelController> challengeController_;
  // Stays empty for a normal level, which also keeps the challenge fields out of the reports.
  std::optional<ChallengeOutcome> challengeOutcome_;
  engine::Ref<LevelInformation> level_;
  // Doubles as the stop signal of the loop in PlayToTheEnd, so it must be set only once the other
  // result values have been read.
  std::optional<InsideLevelResult> result_;
  // A fraction of 1; ResultLine multiplies it by 100 for display.
  float completeRate_ = 0;
  int stars_ = 0;
  std::vector<NormalModeInLevelController::ReceivedJudgement> judgements_;
  // Popups answered by the hook that Run installs; the first one ends the wait for the catalogue.
  int popups_ = 0;
};

// Must come before InstallInput, which asks the same display for its input when there is no touch
// script.
bool Session::OpenBackend() { return display_.Open(options_.headless); }

// Chooses one source for the whole run: the scripted touches or the display's real input. An
// unreadable script fails the run before anything is booted.
engine::Result<void> Session::InstallInput() {
  engine::Input& input = runtime_.Get<engine::Input>();
  if (!options_.touches.empty()) {
    auto script = engine::TouchScript::Load(options_.touches);
    if (!script) return engine::Error("--touches: " + script.error());
    auto source = std::make_shared<engine::ScriptedInputSource>(std::move(script->events));
    // Delivers nothing until the level exists and DriveScript puts it on the level's judging clock.
    script_ = source;
    input.SetSource(source);
    return engine::Result<void>::Success();
  }
  display_.UseSdlInput();
  return engine::Result<void>::Success();
}

// Advances the whole game by one frame; loading uses it as well as play, so booted objects are
// already updating while assets load. A touch script is connected on the first step that finds the
// level, before that step's frame runs, and scriptDriven_ keeps it from being connected again.
void Session::Step() {
  if (script_ && !scriptDriven_) {
    if (LevelInformation* info = FindLevelInformation()) {
      LowLevelTouchControl::DriveScript(*script_, *info);
      scriptDriven_ = true;
    }
  }
  // The silent device of a headless run is paced by this clock too.
  if (display_.clock) display_.clock->Advance(options_.dt);
  engine::FrameLoop::Current().RunFrame();
}

// Answers from the cached reference when it still resolves, otherwise searches the active scene.
// Only components on the root objects themselves are seen, not those on their children. Null is
// the normal answer until the level scene is there.
LevelInformation* Session::FindLevelInformation() {
  if (LevelInformation* info = level_.Get()) return info;
  auto& scenes = engine::SceneLoader::Current();
  for (engine::GameObject* root : scenes.RootObjects(scenes.activeScene())) {
    if (auto* info = root->GetComponent<LevelInformation>()) {
      level_ = engine::Ref<LevelInformation>(info);
      return info;
    }
  }
  return nullptr;
}

// Waits by running frames, so a caller must be ready for game objects to update meanwhile. It
// gives up after kLoadFrames, which at a step of 1/120 s is 600 / 120 = 5 s of frame time.
template <class T>
engine::Result<std::shared_ptr<T>> Session::Load(engine::AssetProvider& provider, const std::string& key) {
  auto handle = provider.LoadAsset<T>(key);
  for (int i = 0; i < kLoadFrames && !handle.IsDone(); ++i) Step();
  // The asset and the error text are taken out before Release, after which the handle is not used;
  // the shared pointer keeps the asset for the caller.
  std::shared_ptr<T> asset = handle.Result();
  std::string error = handle.Error();
  handle.Release();
  if (!asset) return engine::Error("cannot load '" + key + "'" + (error.empty() ? "" : ": " + error));
  return asset;
}

engine::Result<std::string> Session::LoadText(engine::AssetProvider& provider, const std::string& key) {
  auto text = Load<engine::TextAsset>(provider, key);
  if (!text) return engine::Error(text.error());
  // Copies the bytes, so the text stays valid when the loaded asset goes away.
  return (*text)->bytes;
}

// Tries the table of the current language, for example \"local.de\" for the id \"de\", then
// \"local.en\". Missing texts are only a warning, since the level can be played without them. The
// warning carries the error of the second try.
void Session::LoadLocaleTexts(engine::AssetProvider& provider) {
  auto table = LoadText(provider, "local." + MultiLanguageService::LanguageId());
  if (!table) table = LoadText(provider, "local.en");
  if (table) {
    MultiLanguageService::LoadText(*table);
  } else {
    engine::Log::Warning("The level's texts are not shown: " + table.error());
  }
}

// A chart played outside any catalogue sounds its hits (and a crash) as a catalogue level does, with the demo
// pack's hit sounds, and shows the demo pack's texts; without them the hits are silent and the run goes on.
void Session::AddBuiltInHitSounds(engine::MemoryAssetProvider& provider) {
  auto opened = engine::CatalogueProvider::Open(QV_DEMO_PACK);
  if (!opened) {
    engine::Log::Warning("Hit sounds are silent: " + opened.error());
    return;
  }
  // Borrowed from `opened`, which keeps the pack open until this method returns.
  engine::CatalogueProvider& pack = **opened;
  LoadLocaleTexts(pack);
  for (const char* key : {LevelScene::kTapSound, LevelScene::kDragSound, LevelScene::kCrashSound}) {
    auto sound = Load<engine::CueSheetData>(pack, key);
    if (!sound) {
      engine::Log::Warning("Hit sound is silent: " + sound.error());
      continue;
    }
    // Added under the same key as in the pack, so the level finds the sound as it would in a
    // catalogue. The provider shares the sheet, which therefore outlasts the pack.
    provider.Add(key, *sound);
  }
}

// Makes the pack the provider for the whole game, then fills a LevelControl on the app root by
// running the asset manager's routine. Both catalogue paths start here, so a challenge run needs a
// loadable level catalogue too.
engine::Result<std::shared_ptr<engine::AssetProvider>> Session::OpenCatalogue() {
  const std::string dir = options_.content.empty() ? std::string(QV_DEMO_PACK) : options_.content;
  auto opened = engine::CatalogueProvider::Open(dir);
  if (!opened) return engine::Error("--content '" + dir + "': " + opened.error());
  std::shared_ptr<engine::AssetProvider> provider = std::move(opened).value();
  runtime_.Get<engine::AssetSystem>().SetProvider(provider);
  LoadLocaleTexts(*provider);

  auto& levels = appRoot_->AddComponent<LevelControl>();
  auto& manager = appRoot_->AddComponent<AssetManager>();
  // The manager gets its LevelControl before the routine starts; SelectFromCatalogue later fetches
  // that same component from appRoot_ to read the levels.
  manager.levelControl = levels;
  bool finished = false;
  // The callback writes to a local variable by reference, so the frames that complete the routine
  // have to run inside this method. When the wait fails, the error ends the run without another
  // Step.
  manager.StartRoutine(manager.LoadAssetList([&] { finished = true; }), AssetManager::kRoutineName);
  // A popup during loading ends the wait at once instead of using up the remaining frames, and
  // counts as a failure unless the list had finished by then.
  for (int i = 0; i < kLoadFrames && !finished && popups_ == 0; ++i) Step();
  if (!finished) return engine::Error("the catalogue of '" + dir + "' could not be loaded");
  return provider;
}

// Goes from the id to the chart in three steps: the pack's list gives the table, the table gives
// the level, and the level's chartId gives the chart's key. Each step has its own message, so the
// user can tell a missing list from an unknown id or a rejected chart.
engine::Result<ChallengeSelection> Session::SelectChallenge() {
  auto opened = OpenCatalogue();
  if (!opened) return engine::Error(opened.error());
  std::shared_ptr<engine::AssetProvider> provider = std::move(opened).value();
  auto listText = LoadText(*provider, kChallengeLevelsKey);
  if (!listText) return engine::Error("the pack has no challenge levels: " + listText.error());
  auto list = engine::ReadJson<std::vector<ChallengeLevelInfo>>(*listText);
  if (!list) return engine::Error("the pack's challenge levels are unreadable: " + list.error());
  ChallengeSelection selection;
  selection.table = std::make_shared<ChallengeLevelTable>(std::move(list).value());
  const ChallengeLevelInfo* level = selection.table->GetLevelById(options_.challenge);
  if (!level) return engine::Error("unknown challenge level " + std::to_string(options_.challenge));
  // Copied out of the table, so the selection does not depend on the pointer.
  selection.level = *level;
  // A chartId of \"abc\" gives the key \"chart.challenge.abc.Chart\".
  const std::string key = "chart.challenge." + level->chartId + ".Chart";
  auto text = LoadText(*provider, key);
  if (!text) return engine::Error(text.error());
  auto chart = InLevel::Chart::Read(*text);
  if (!chart.ok()) return engine::Error("chart '" + key + "' is rejected: " + chart.error());
  selection.chart = std::move(chart).value();
  return selection;
}

// Returns 0 when the level is on its way, otherwise the exit status of the failure, which Run
// passes on. The frames of the level are run afterwards by PlayToTheEnd.
int Session::StartChallenge(SceneManager& scenes) {
  auto selected = SelectChallenge();
  if (!selected) return Fail(selected.error());
  ChallengeSelection selection = std::move(selected).value();
  // Registered before the level starts, so that the scene exists when the controller leaves for
  // it. Without it Collect would not be called and the run would have no result.
  engine::SceneLoader::Current().Register(ChallengeInLevelController::kReturnScene, [this] {
    auto& standIn = engine::World::Current().Create("Challenge").AddComponent<LevelSelectStandIn>();
    standIn.onEntered = [this] { Collect(); };
  });
  engine::GameObject* controllerObject = engine::Instantiate(ChallengeModeTemplate::kKey);
  if (!controllerObject) return Fail("the challenge-mode template is missing");
  challengeController_ =
      engine::Ref<ChallengeInLevelController>(controllerObject->GetComponent<ChallengeInLevelController>());
  challengeController_->challengeLevelTable = selection.table;
  // Challenge levels are judged with the windows of the easiest class.
  challengeController_->SetInsideLevelParams(
      InsideLevelParams(ChallengeInLevelController::kGameplayId, nullptr, 0, std::move(selection.chart),
                        InLevelSettings::JudgeDataList().at(0), "challenge." + selection.level.chartId),
      selection.level);
  if (!scenes.StartNextScene(LevelScene::kName, 0.0)) return Fail("cannot start the level scene");
  return 0;
}

// Finds the level and its difficulty by name and reads the chart. Without --level the first level
// of the catalogue is taken, and without --difficulty the first difficulty.
engine::Result<Selection> Session::SelectFromCatalogue() {
  auto opened = OpenCatalogue();
  if (!opened) return engine::Error(opened.error());
  std::shared_ptr<engine::AssetProvider> provider = std::move(opened).value();
  const std::string dir = options_.content.empty() ? std::string(QV_DEMO_PACK) : options_.content;
  LevelControl& levels = *appRoot_->GetComponent<LevelControl>();
  if (levels.GetAllLevel().empty()) return engine::Error("the catalogue of '" + dir + "' has no levels");

  Selection selection;
  selection.level = options_.level.empty() ? levels.GetAllLevel().front() : levels.GetLevelById(options_.level);
  if (!selection.level) return engine::Error("unknown level '" + options_.level + "'");
  const auto& difficulties = selection.level->chartInfos;
  if (difficulties.empty()) return engine::Error("level '" + selection.level->id + "' has no difficulties");
  if (!options_.difficulty.empty()) {
    // Marks \"not found\" while searching. With difficulties EZ, HD and IN, \"HD\" gives 1, while
    // an unlisted name leaves -1 and is refused below; it must not reach the indexing of
    // `difficulties`. The first match wins if a name occurs twice.
    selection.difficulty = -1;
    for (size_t i = 0; i < difficulties.size(); ++i) {
      if (difficulties[i]->chartInfo->level == options_.difficulty) {
        selection.difficulty = static_cast<int>(i);
        break;
      }
    }
    if (selection.difficulty < 0) {
      return engine::Error("level '" + selection.level->id + "' has no difficulty '" + options_.difficulty + "'");
    }
  }
  const std::string& key = difficulties[selection.difficulty]->chartInfo->id;
  auto text = LoadText(*provider, key);
  if (!text) return engine::Error(text.error());
  auto chart = InLevel::Chart::Read(*text);
  if (!chart.ok()) return engine::Error("chart '" + key + "' is rejected: " + chart.error());
  selection.chart = std::move(chart).value();
  return selection;
}

// Builds in memory what a catalogue would supply: a sound sheet for the song, the hit sounds and a
// level with one difficulty. The chart is read first because the length of the silent song may
// depend on it.
engine::Result<Selection> Session::SelectChartFile() {
  auto text = ReadFile(options_.chart);
  if (!text) return engine::Error("cannot read chart '" + options_.chart + "'");
  auto chart = InLevel::Chart::Read(*text);
  if (!chart.ok()) return engine::Error("chart '" + options_.chart + "' is rejected: " + chart.error());
  Selection selection;
  selection.chart = std::move(chart).value();

  engine::CueSheetData sheet;
  // The song is looked up by a key made from the music id, so this name and the id given to
  // MusicInfo below must come from the same constant.
  sheet.name = AddressableAudioSource::SongClipKey(kLocalMusicId);
  if (!options_.music.empty()) {
    auto music = ReadFile(options_.music);
    if (!music) return engine::Error("cannot read music '" + options_.music + "'");
    sheet.bytes.assign(music->begin(), music->end());
  } else {
    // A chart that ends at 95.5 s gets 95.5 + 2 = 97.5 s of silence; a silentLength of 30 gives
    // exactly 30 s, even if the chart is longer.
    double length = options_.silentLength > 0 ? options_.silentLength : ChartLength(selection.chart) + 2.0;
    sheet.bytes = SilentWav(length);
  }
  auto provider = std::make_shared<engine::MemoryAssetProvider>();
  // Copied first because the sheet is moved in the next call, and the order in which that call's
  // arguments are evaluated is not fixed.
  const std::string key = sheet.name;
  provider->Add(key, std::make_shared<engine::CueSheetData>(std::move(sheet)));
  AddBuiltInHitSounds(*provider);
  // Installed only when the song and the hit sounds are in it; from here on it is the game's
  // provider in place of any earlier one.
  runtime_.Get<engine::AssetSystem>().SetProvider(provider);
  // A level of one difficulty named after the file, so that the result names what was played.
  const std::string stem = std::filesystem::path(options_.chart).stem().string();
  auto chartInfo = std::make_shared<ChartInfo>();
  chartInfo->id = stem;
  // Run reads this back as the class name that selects the judge windows, so --difficulty takes
  // effect here although there is no catalogue to search.
  chartInfo->level = options_.difficulty;
  auto levelInfo = std::make_shared<LevelInfo>();
  levelInfo->id = stem;
  auto music = std::make_shared<MusicInfo>();
  music->id = kLocalMusicId;
  music->musicName = selection.chart.songsName.empty() ? stem : selection.chart.songsName;
  selection.level = std::make_shared<Level>();
  selection.level->id = stem;
  selection.level->levelInfo = levelInfo;
  selection.level->musicInfo = music;
  selection.level->chartInfos.push_back(
      std::make_shared<LevelDifference>(chartInfo, std::map<std::string, engine::Color>{}));
  return selection;
}

void Session::Collect() {
  InLevelControl* control = InLevelControl::Instance();
  if (result_ || !control || !control->controllerSet || !control->ControllerOver) return;
  if (NormalModeInLevelController* controller = controller_.Get()) {
    completeRate_ = controller->score().nowPercent();
    stars_ = controller->score().dotNum();
    judgements_ = controller->receivedJudgements();
  }
  if (ChallengeInLevelController* controller = challengeController_.Get()) {
    completeRate_ = controller->score().nowPercent();
    // The challenge mode's stars are its dots, on its own thresholds.
    stars_ = controller->score().dotNum();
    judgements_ = controller->receivedJudgements();
  }
  // Takes the result from the controller and thereby ends the loop in PlayToTheEnd after the
  // current frame.
  result_ = control->ControllerOver();
  // The reference is asked again, not the earlier pointer reused, because ControllerOver has run
  // in between.
  if (ChallengeInLevelController* controller = challengeController_.Get()) {
    challengeOutcome_ =
        ChallengeOutcome{controller->levelId, !result_->crashed && !result_->skip, controller->score().dotNum()};
  }
}

// The order matters: the display comes before the input, the popup hook before booting, and the
// app root before any level is selected, since loading a catalogue adds components to it. Every
// failure returns at once with its message printed.
int Session::Run() {
  engine::Log::Info("qylvane play starting");
  if (!OpenBackend()) return Fail("cannot open the display");
  if (auto input = InstallInput(); !input) return Fail(input.error());
  // Prints and counts a popup and answers it with 0 immediately, so that a run without a player
  // does not wait for one.
  AppHooks::Current().showPopup = [this](const AppHooks::PopupRequest& request, AppHooks::PopupResult onResult) {
    ++popups_;
    std::fprintf(stderr, "qylvane play: popup %s / %s%s%s\n", request.titleKey.c_str(), request.textKey.c_str(),
                 request.errorCode.empty() ? "" : " ", request.errorCode.c_str());
    if (onResult) onResult(0);
  };
  // In a window the player answers them: the popup layer shows them from its first frame on. The play
  // session has no frame clock to replace the start rate with the display's, so it keeps the rate it
  // paces at.
  const int targetFrameRate = engine::Time::Current().targetFrameRate();
  GameBoot::Options boot;
  boot.popupLayer = !options_.headless;
  engine::GameObject& appRoot = GameBoot::Boot(boot);
  engine::Time::Current().SetTargetFrameRate(targetFrameRate);
  appRoot_ = &appRoot;
  SceneManager& scenes = *appRoot.GetComponent<SceneManager>();

  // Id 0 is a valid challenge. This branch comes before the choice between catalogue and chart
  // file, and returns before the mod options are applied.
  if (options_.challenge >= 0) {
    if (const int failed = StartChallenge(scenes); failed != 0) return failed;
    return PlayToTheEnd();
  }
  auto selected = options_.chart.empty() ? SelectFromCatalogue() : SelectChartFile();
  if (!selected) return Fail(selected.error());
  Selection selection = std::move(selected).value();

  // All six are set on each run, also when off, so that no earlier choice carries over, and before
  // the controller and the level exist.
  ChosenMods::SetMirror(options_.mirror);
  ChosenMods::SetNoFail(options_.noFail);
  ChosenMods::SetNoBad(options_.noBad);
  ChosenMods::SetHideHealthBar(options_.hide);
  ChosenMods::SetAutoPlay(options_.autoPlay);
  ChosenMods::SetBorderHealthBar(options_.border);

  engine::SceneLoader::Current().Register(NormalModeInLevelController::kReturnScene, [this] {
    auto& standIn = engine::World::Current().Create("LevelSelect").AddComponent<LevelSelectStandIn>();
    standIn.onEntered = [this] { Collect(); };
  });

  engine::GameObject* controllerObject = engine::Instantiate(NormalModeTemplate::kKey);
  if (!controllerObject) return Fail("the normal-mode template is missing");
  controller_ = engine::Ref<NormalModeInLevelController>(controllerObject->GetComponent<NormalModeInLevelController>());
  // For a catalogue level this is the label of the chosen difficulty, for a chart file the value
  // of --difficulty.
  const std::string className = selection.level->chartInfos[selection.difficulty]->chartInfo->level;
  controller_->SetInsideLevelParams(InsideLevelParams("local_play", selection.level, selection.difficulty,
                                                      std::move(selection.chart),
                                                      InLevelSettings::JudgeDataFor(className), std::nullopt));
  // Only begins the change of scene; the level itself loads and plays in the frames of
  // PlayToTheEnd.
  if (!scenes.StartNextScene(LevelScene::kName, 0.0)) return Fail("cannot start the level scene");
  return PlayToTheEnd();
}

// Runs frames until a result arrives, the window closes or a limit is reached, then turns what
// happened into the exit status.
int Session::PlayToTheEnd() {
  // Frames and seconds are counted from here, so the time spent loading does not use up --frames,
  // --at or the headless limit.
  const double start = engine::Time::Current().unscaledTime();
  bool captured = options_.screenshot.empty();
  engine::FrameLoop& loop = engine::FrameLoop::Current();
  for (long frame = 0; !loop.quitRequested() && !result_; ++frame) {
    if (options_.frames > 0 && frame >= options_.frames) break;
    if (display_.clock && engine::Time::Current().unscaledTime() - start > kMaxHeadlessSeconds) break;
    if (!captured) {
      // Looks one step ahead, because the time is read before the frame runs. With dt 0.25 and
      // --at 1, the test holds at 0.75 s, and the frame that ends at 1 s is captured. Without
      // --at, --frames 300 captures frame 299, the last one counted from 0.
      bool due = options_.at >= 0 ? engine::Time::Current().unscaledTime() - start + options_.dt >= options_.at
                                  : options_.frames > 0 && frame == options_.frames - 1;
      if (due) {
        // Requested before Step, since it applies to the next frame drawn.
        display_.backend->CaptureNextFrame(options_.screenshot);
        captured = true;
      }
    }
    Step();
  }
  // Checked before the result: a run that ended before its screenshot was due fails even if the
  // level was finished.
  if (!options_.screenshot.empty()) {
    const auto& shot = display_.backend->captureResult();
    if (!shot || !shot->ok()) return Fail("no screenshot written" + (shot ? ": " + shot->error() : std::string()));
  }
  if (!result_) {
    // Stopping at the frame count is a success when no result file was asked for: --frames 300
    // alone gives 0, but with --report it gives 1, because there is no result to write. Closing
    // the window follows the same rule, and reaching the headless time limit without a frame count
    // is a failure.
    if (options_.report.empty() && options_.judgements.empty() && options_.frames > 0) return 0;
    if (loop.quitRequested() && options_.report.empty() && options_.judgements.empty()) return 0;
    return Fail("the run did not return from the level");
  }
  // Nothing was played: no result, as if there had been a run.
  if (result_->songFailed) return Fail("the song could not be played; the run has no result");
  if (options_.headless) std::printf("%s\n", ResultLine(*result_, completeRate_, stars_, challengeOutcome_).c_str());
  // The report is written before the judgements, and a failure there leaves the judgements
  // unwritten.
  if (!options_.report.empty()) {
    if (auto written = WriteTextFile(options_.report, ReportJson(*result_, completeRate_, stars_, challengeOutcome_));
        !written)
      return Fail(written.error());
  }
  if (!options_.judgements.empty()) {
    if (auto written = WriteTextFile(options_.judgements, JudgementsJson(judgements_)); !written)
      return Fail(written.error());
  }
  return 0;
}

}  // namespace

// The session lives for exactly one run and is torn down before the status reaches the caller.
int RunPlay(const PlayOptions& options) {
  Session session(options);
  return session.Run();
}

}  // namespace qylvane::app
