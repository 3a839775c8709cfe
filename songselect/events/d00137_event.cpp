/*
 * Runs the staged event as a set of frame routines that hand over to one another through flags.
 * The server's reply fills the star totals, and the enter button is ignored until one good reply
 * is in. A press then runs the way up, which builds one of two stage objects from those totals,
 * while the stage loads its own assets in a parallel routine and raises StageIsReady. Only after
 * that flag does the way up start the stage's video and slide the stage in. The go-down button and
 * a started level both finish in ClearStage, which undoes what the way up changed and allows the
 * next press.
 */
#include "songselect/events/d00137_event.h"

#include <algorithm>
#include <cstdio>

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/app/simple_coroutine.h"
#include "core/audio/music_category.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "engine/audio/audio_service.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics2d/circle_collider_2d.h"
#include "engine/physics2d/physics_2d.h"
#include "online/payment/payment_service.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "songselect/events/d00137_level_controller.h"
#include "songselect/level/level_start.h"
#include "songselect/lock/ray_cast_button.h"
#include "songselect/scene/level_select_control.h"
#include "ui/kit/bound.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

namespace {

// A sibling index past every other: the object draws last.
constexpr int kLast = 1 << 20;

// Sets the volume of the whole music category, not of one song. The floor at 0 catches a fade step
// that lands below zero.
void SongsVolume(float volume) {
  engine::Runtime::Current().Get<engine::AudioService>().Device().SetCategoryVolume(MusicCategory::kName,
                                                                                    std::max(volume, 0.0f));
}

// Writes x as 0 along with y, so it suits only objects centred on their horizontal anchor. A null
// object is skipped.
void SetY(const engine::Ref<engine::GameObject>& object, float y) {
  if (object) engine::RectTransform::Of(*object).SetAnchoredPosition({0, y});
}

// The restart waits for the popup's callback. Without a popup canvas there is nothing to press, so
// it happens at once.
void BackToFirstSceneAfterPopup() {
  const auto restart = [](int32_t) {
    if (AccountControl* account = AccountControl::Instance()) account->BackToFirstScene();
  };
  WindowCanvasControl* popups = WindowCanvasControl::Instance();
  if (!popups) return restart(0);
  popups->LocalizedPopupWindow("system.error", "system.networkError", restart, 0, std::string("0"));
}

// A stage video object: an image the player draws into, its clip "video." + the template's key.
void BuildStageVideo(engine::GameObject& root, bool looping) {
  // The clip is looked up by the object's own name, so the object has to carry its template key as
  // its name. It is kept on the StageVideo and not given to the player here: the stage routines do
  // that once Ready() reports the asset loaded.
  kit::Node node(root);
  node.Place(kit::Fill());
  node.AddImage(engine::Color::White());
  auto& player = node.Add<engine::VideoPlayer>();
  player.SetLooping(looping);
  auto& video = node.Add<StageVideo>();
  video.player = &player;
  video.clip = AssetStore::Current().Get<engine::VideoClip>("video." + root.name());
}

// The sprite keys run from D00137.progress.00 to D00137.progress.09, in the order in which
// SetProgress indexes them.
void BuildProgressBar(engine::GameObject& root) {
  kit::Node node(root);
  node.Place(kit::Bottom({0, 160}, {600, 40}));
  auto& bar = node.Add<D00137ProgressBarControl>();
  bar.spriteRenderer = &node.AddImage(engine::Color::White());
  for (int i = 0; i < 10; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "D00137.progress.%02d", i);
    bar.progressSprites.push_back(AssetStore::Current().Get<engine::Sprite>(key));
  }
}

}  // namespace

// After the release the pointer is dropped, so Failed() reports true from then on and a wait on
// this video ends.
void StageVideo::OnDestroy() {
  if (clip) clip->Release();
  clip.reset();
}

// Call it only once Ready() is true, since it reads the loaded sprite directly. A negative index
// leaves the current picture as it is, though shown still records it.
void D00137ProgressBarControl::SetProgress(float progress) {
  shown = ProgressSprite(static_cast<int32_t>(progressSprites.size()), progress);
  if (shown < 0 || !spriteRenderer) return;
  spriteRenderer->SetSprite(progressSprites[static_cast<size_t>(shown)]->Obj());
}

bool D00137ProgressBarControl::Ready() const {
  return std::all_of(progressSprites.begin(), progressSprites.end(), [](const auto& s) { return s && s->Obj(); });
}

// One missing or failed sprite is enough. A null entry can never become ready, so without this
// test the wait in ShowStage would not end.
bool D00137ProgressBarControl::Failed() const {
  return std::any_of(progressSprites.begin(), progressSprites.end(), [](const auto& s) { return !s || s->IsFailed(); });
}

void D00137ProgressBarControl::OnDestroy() {
  for (const auto& sprite : progressSprites)
    if (sprite) sprite->Release();
  progressSprites.clear();
}

// The fields are filled before the routine starts because ShowStage reads Progress and
// StageTransform. StageIsReady is lowered first, as GoUp waits on it.
void D00137StageControl::Init(int32_t allStar, int32_t maxStar, engine::GameObject& stageTransform,
                              std::shared_ptr<qylvane::Level> level, D00137Event& event) {
  StageIsReady = false;
  Progress = StarProgress(allStar, maxStar);
  StageTransform = &stageTransform;
  Level = std::move(level);
  BaseEvent = &event;
  StartRoutine(ShowStage(), "ShowStage");
}

void D00137StageControl::FailToFirstScene() { BackToFirstSceneAfterPopup(); }

// Returns null both when the template gives no object and when the object has no StageVideo;
// callers treat either as a failed load.
StageVideo* D00137StageControl::MakeVideo(const std::string& key) {
  engine::GameObject* made = engine::Instantiate(key, StageTransform.Get());
  return made ? made->GetComponent<StageVideo>() : nullptr;
}

// Loads the bar first and its background second, each with the same pattern: wait until it is
// ready, failed or null, then leave for the first scene unless it is ready. On failure
// StageIsReady stays false.
engine::Routine D00137UnlockStageControl::ShowStage() {
  engine::GameObject* barObject = engine::Instantiate(progressBarCode, StageTransform.Get());
  progressBar = barObject ? barObject->GetComponent<D00137ProgressBarControl>() : nullptr;
  {
    engine::WaitUntil loaded([this] { return !progressBar || progressBar->Ready() || progressBar->Failed(); });
    co_await loaded;
  }
  if (!progressBar || progressBar->Failed()) {
    FailToFirstScene();
    co_return;
  }
  // The stage choice is reused on a fraction: a Progress of 0.5 is passed as 500 stars of 1000.
  // The clamp keeps the result inside the four background codes.
  const int32_t quarter = StageChoice::For(static_cast<int32_t>(Progress * 1000), 1000).background;
  progressBg = MakeVideo(progressBgCodes[static_cast<size_t>(std::clamp(quarter, 0, 3))]);
  {
    engine::WaitUntil loaded([this] { return !progressBg || progressBg->Ready() || progressBg->Failed(); });
    co_await loaded;
  }
  if (!progressBg || progressBg->Failed()) {
    FailToFirstScene();
    co_return;
  }
  // The bar draws over the video.
  progressBar->gameObject().SetSiblingIndex(kLast);
  co_await engine::NextFrame();
  // The flag goes up before the clip is set, but the routine does not yield again, so GoUp cannot
  // call VideoPlay until the clip and the bar are in place.
  StageIsReady = true;
  if (progressBg->player) {
    progressBg->player->SetClip(progressBg->clip->Obj());
    progressBg->player->Prepare();
  }
  progressBar->SetProgress(Progress);
}

void D00137UnlockStageControl::VideoPlay() {
  if (progressBg && progressBg->player) progressBg->player->Play();
}

// The chosen button is the one that cannot be pressed: index 0 disables HD and index 1 disables
// IN. Play later passes the index to the level loader.
void D00137StartPlayStageControl::SelectDifficulty(int32_t index) {
  difficultyIndex = index;
  if (hdButton) hdButton->GetComponent<engine::Button>()->SetInteractable(index != 0);
  if (inButton) inButton->GetComponent<engine::Button>()->SetInteractable(index != 1);
}

engine::Routine D00137StartPlayStageControl::ShowStage() {
  const std::string lastClass =
      SaveManagement::Current().LoadString(SaveManagement::kLastDifficultyClassName, "").value_or("");
  SelectDifficulty(StageDifficulty(lastClass));
  // The order fixes the indices used by Intro and Play: videos[0] is the intro, videos[1] the loop
  // and videos[2] the start video. They load one after another, and the first failure ends the
  // routine.
  for (const std::string& key : {intro, loop, startPlayCode}) {
    StageVideo* video = MakeVideo(key);
    videos.emplace_back(video);
    engine::Ref<StageVideo> waiting(video);
    engine::WaitUntil loaded([waiting] { return !waiting || waiting->Ready() || waiting->Failed(); });
    co_await loaded;
    if (!waiting || waiting->Failed()) {
      FailToFirstScene();
      co_return;
    }
    waiting->player->SetClip(waiting->clip->Obj());
  }
  // The videos were added under the same parent after this object, so it moves to the end to keep
  // its buttons above them.
  gameObject().SetSiblingIndex(kLast);
  co_await engine::NextFrame();
  StageIsReady = true;
  if (videos[0]) videos[0]->player->Prepare();
}

void D00137StartPlayStageControl::VideoPlay() { StartRoutine(Intro(), "Intro"); }

// Plays the intro once, swaps to the loop and then reveals the start button. It indexes videos
// without checks, so it may run only after StageIsReady.
engine::Routine D00137StartPlayStageControl::Intro() {
  engine::VideoPlayer* first = videos[0]->player.Get();
  engine::VideoPlayer* looped = videos[1]->player.Get();
  first->Play();
  looped->SetLooping(true);
  looped->Prepare();
  const double length = first->clip() ? first->clip()->length : 0;
  {
    // The swap begins 0.1 seconds before the end: a 5-second intro hands over at 4.9. The second
    // test ends the wait if the player has stopped, and a missing clip gives length 0, which
    // passes at once.
    engine::WaitUntil near([first, length] { return first->time() >= length - 0.1 || !first->isPlaying(); });
    co_await near;
  }
  videos[1]->gameObject().SetSiblingIndex(kLast);
  // The stage's own controls stay over its videos.
  gameObject().SetSiblingIndex(kLast);
  // Both players run for 0.1 seconds, with the loop already on top, so no empty frame shows
  // between them.
  looped->Play();
  co_await engine::WaitSeconds(0.1);
  first->Stop();
  videos[2]->player->Prepare();
  if (startButton) startButton->SetActive(true);
  co_await engine::WaitSeconds(1.0);
}

// starting_ is never lowered again: a stage object starts at most one level, and the next GoUp
// makes a new stage.
void D00137StartPlayStageControl::StartPlay() {
  if (starting_ || !StageIsReady) return;
  starting_ = true;
  StartRoutine(Play(), "StartPlay");
}

engine::Routine D00137StartPlayStageControl::Play() {
  videos[0]->player->Stop();
  videos[1]->player->Stop();
  engine::VideoPlayer* start = videos[2]->player.Get();
  videos[2]->gameObject().SetSiblingIndex(kLast);
  gameObject().SetSiblingIndex(kLast);
  start->Play();
  if (startButton) startButton->SetActive(false);
  if (difficultySelectPanel) difficultySelectPanel->SetActive(true);
  const double length = start->clip() ? start->clip()->length : 0;
  {
    // Loading starts two seconds before the video ends, so an 8-second video leads into it at 6
    // and its tail covers part of the load.
    engine::WaitUntil near([start, length] { return start->time() >= length - 2.0 || !start->isPlaying(); });
    co_await near;
  }
  D00137Event* event = BaseEvent.Get();
  if (LevelSelectControl* screen = event ? event->levelSelect() : nullptr) {
    if (screen->previewControl) screen->previewControl->StopPreviewSong();
  }
  engine::GameObject* made = engine::Instantiate(D00137LevelController::kKey);
  engine::Ref<InLevelController> controller(made ? made->GetComponent<D00137LevelController>() : nullptr);
  // The flag is shared with the callback, so this routine can tell after the load whether the
  // callback has already raised the popup.
  auto failed = std::make_shared<bool>(false);
  engine::Routine load = LevelStart::LoadLevel(Level, difficultyIndex, controller, [failed](bool) {
    *failed = true;
    BackToFirstSceneAfterPopup();
  });
  co_await std::move(load);
  if (*failed || !controller) {
    // A missing controller raises the popup only if the load has not done so, which keeps it to
    // one popup.
    if (!controller && !*failed) BackToFirstSceneAfterPopup();
    co_return;
  }
  SceneManager* scenes = GameManager::CurrentSceneManager();
  if (!scenes || !scenes->StartNextScene(LevelSelectControl::kLevelScene, LevelSelectControl::kLevelTransition)) {
    BackToFirstSceneAfterPopup();
    co_return;
  }
  // The stage is cleared two seconds after the scene change is accepted, so it still covers the
  // screen while the transition begins.
  if (event) SimpleCoroutine::SimpleDelay(*event, 2.0f, kit::Bound(*event, &D00137Event::ClearStage));
}

void D00137Event::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(kKey, [](engine::GameObject& root) {
    auto& event = root.AddComponent<D00137Event>();
    const kit::Theme& theme = kit::Theme::Game();
    kit::Node holder(engine::World::Current().Create("Canvas", &root));
    holder.ScreenCanvas(kit::SortingLayer::Popups);
    event.canvas = &holder.object();
    kit::Node panel = holder.Child("Panel", kit::Fill());
    event.panelTransform = &panel.object();
    panel.Image("Shade", kit::Fill(), theme.colours.field, true);
    panel.Label("Title", kit::Top({0, -80}, {900, 120}), theme.Title().Size(72), "The Stage");
    // The view sits inside the panel but moves by itself: SetCanvas carries the whole panel, while
    // the stage slides within it through stageCameraTransform.
    kit::Node view = panel.Child("StageView", kit::Fill());
    event.stageCameraTransform = &view.object();
    event.stageTransform = &view.Child("Stage", kit::Centre({0, -20}, {900, 1440})).object();
    kit::Node down = panel.Button("GoDown", kit::Bottom({0, 60}, {500, 130}), theme.Quiet(), "Back to the songs");
    down.OnClick(event, &D00137Event::OnClickGoDownButton);
    event.goDownButton = &down.object();
    down.Active(false);
    // The canvas stays off until GoUp switches it on.
    holder.Active(false);
  });
  for (const char* key : {"D00137.intro", "D00137.startPlay", "D00137.progressBg.0", "D00137.progressBg.1",
                          "D00137.progressBg.2", "D00137.progressBg.3"}) {
    templates.Register(key, [](engine::GameObject& root) { BuildStageVideo(root, false); });
  }
  templates.Register("D00137.loop", [](engine::GameObject& root) { BuildStageVideo(root, true); });
  templates.Register("D00137.progressBar", [](engine::GameObject& root) { BuildProgressBar(root); });
}

// Takes the tracks of the first disc with the event's name. If no such disc is found, the rule is
// asked with an empty list.
void D00137Event::StartEvent() {
  std::vector<std::shared_ptr<qylvane::Level>> visible;
  if (GameManager* root = GameManager::Instance(); root && root->levelControl) {
    for (const auto& disc : root->levelControl->GetAllDiscs(false)) {
      if (!disc || disc->Name() != DiscName) continue;
      visible = disc->Levels();
      break;
    }
  }
  if (!StageEventOpen(visible, &PaymentService::TrackUnlocked)) return End();
  Check();
}

// Runs at the start and again on every Show, so the totals follow the player's progress. isBusy_
// makes the button ignore presses while a request is out. When the reply ends the event the flag
// stays up, so the button remains ignored.
void D00137Event::Check() {
  isBusy_ = true;
  SpecialEventParams params{Code, true, 0};
  QylvaneServer::SpecialEvent(
      params, false,
      kit::Bound(*this,
                 [](D00137Event& event, const SpecialEventResult& reply) {
                   // A reply that carries no required total has no data: the event is over.
                   if (reply.maxStar <= 0) return event.End();
                   event.isBusy_ = false;
                   event.checked_ = true;
                   event.maxStar_ = reply.maxStar;
                   event.allStar_ = reply.allStar;
                 }),
      // A failed check frees the button for the values of the last good one (none: it stays ignored).
      kit::Bound(*this, [](D00137Event& event, const QylvaneServer::ErrorResult&) { event.isBusy_ = false; }));
}

void D00137Event::Show(LevelSelectControl& levelSelect) {
  levelSelectControl_ = &levelSelect;
  LevelPanelControl* grid = levelSelect.levelPanelControl.Get();
  if (grid && grid->levelItemContainer) {
    // The button stands at the top of the grid's roof, above the roof's tile and inside the outline.
    const int roof = static_cast<int>(grid->LevelItems().size()) - 1;
    // The layout works in cells, so the half-cell step is added before scaling. With a gridWidth
    // of 200, a roof at (3, 2) puts the button at (600, 500), with a size of 72 and a hit radius
    // of 36.
    const engine::Vector2 at = (grid->hexLayoutGroup().GetPosition(roof) + engine::Vector2{0, 0.5f}) * grid->gridWidth;
    const kit::Theme& theme = kit::Theme::Game();
    kit::Node container(*grid->levelItemContainer);
    // The grid takes no UI touches: the button is a target of its own hit test.
    const float size = grid->gridWidth * 0.36f;
    kit::Node button = container.Image("EventEnter", kit::Centre(at, {size, size}), theme.colours.accent);
    button.Label("Label", kit::Fill(), theme.Plain(28).Colour(theme.colours.ink), "Stage");
    auto& collider = button.Add<engine::CircleCollider2D>();
    collider.SetRadius(size * 0.5f);
    collider.SetLayer(engine::Physics2D::kUILayer);
    button.Add<RayCastButton>().clickEvent = kit::Bound(*this, &D00137Event::OnClickEnterButton);
    unlockInfoButton_ = &button.object();
  }
  Check();
}

void D00137Event::Hide() {
  if (engine::GameObject* button = unlockInfoButton_.Get()) button->SetActive(false);
}

// up_ is raised before the routine starts, so a second tap cannot build a second stage. Only
// ClearStage lowers it.
void D00137Event::OnClickEnterButton() {
  if (isBusy_ || !checked_ || up_) return;
  up_ = true;
  StartRoutine(GoUp(), "GoUp");
}

// Moves grid and panel together, one full travel apart: 0 shows the grid with the panel at 5760,
// 0.5 puts them at -2880 and 2880, and 1 shows the panel with the grid at -5760.
void D00137Event::SetCanvas(float progress) {
  if (LevelSelectControl* screen = levelSelectControl_.Get()) SetY(screen->gridHolder, -kTravel * progress);
  SetY(panelTransform, kTravel * (1 - progress));
}

// Blocks the grid and the back button, builds the stage, moves the canvas in, waits for the stage
// and slides it into view. The blocks last beyond this routine, until ClearStage lifts them.
engine::Routine D00137Event::GoUp() {
  if (canvas) canvas->SetActive(true);
  LevelSelectControl* screen = levelSelectControl_.Get();
  if (LevelPanelControl* grid = screen ? screen->levelPanelControl.Get() : nullptr) {
    grid->ResetMoveStatus();
    grid->BlockMove = true;
  }
  BottomBar::SetBackButtonShow(false);
  backLock_ = kit::InputLock::BackOnly();
  const StageChoice choice = StageChoice::For(allStar_, maxStar_);
  kit::Node made(engine::World::Current().Create("StageControl", stageTransform.Get()));
  made.Place(kit::Fill());
  D00137StageControl* stage = choice.kind == StageChoice::Kind::Progress
                                  ? static_cast<D00137StageControl*>(&made.Add<D00137UnlockStageControl>())
                                  : static_cast<D00137StageControl*>(&made.Add<D00137StartPlayStageControl>());
  stageControl_ = stage;
  // The play stage's buttons have to exist before Init, because its ShowStage selects the last
  // used difficulty and marks the matching button.
  if (auto* play = dynamic_cast<D00137StartPlayStageControl*>(stage)) {
    const kit::Theme& theme = kit::Theme::Game();
    kit::Node ui = made.Child("Ui", kit::Fill());
    kit::Node start = ui.Button("Start", kit::Bottom({0, 60}, {500, 140}), theme.Accent(), "Start");
    start.OnClick(*play, &D00137StartPlayStageControl::StartPlay);
    play->startButton = &start.object();
    start.Active(false);
    kit::Node choose = ui.Child("Difficulty", kit::Top({0, -40}, {800, 130}));
    kit::Node hd = choose.Button("HD", kit::Left({0, 0}, {380, 130}), theme.Quiet(), "HD");
    hd.OnClick(*play, &D00137StartPlayStageControl::SelectDifficulty, 0);
    kit::Node in = choose.Button("IN", kit::Right({0, 0}, {380, 130}), theme.Quiet(), "IN");
    in.OnClick(*play, &D00137StartPlayStageControl::SelectDifficulty, 1);
    play->hdButton = &hd.object();
    play->inButton = &in.object();
    play->difficultySelectPanel = &choose.object();
  }
  stage->Init(allStar_, maxStar_, *stageTransform, LevelInfo, *this);
  // Puts the stage out of view first, so the panel arrives without it even if loading takes longer
  // than the move.
  SetY(stageCameraTransform, kStageTravel);
  for (float t = 0; t < duration;) {
    t += GameManager::DeltaTime();
    SetCanvas(curve.Evaluate(std::min(t / duration, 1.0f)));
    // The songs fade on their own, shorter clock: with 0.6 seconds, the volume is 0.5 at 0.3 and
    // stays 0 from 0.6 on while the canvas still moves.
    SongsVolume(t < bgmFadeOutDuration ? 1 - t / bgmFadeOutDuration : 0);
    co_await engine::NextFrame();
  }
  SetCanvas(1);
  {
    // The stage may be destroyed during the wait, so it is held by a reference and the routine
    // stops if that turns null. A stage that failed to load keeps the routine waiting here.
    engine::Ref<D00137StageControl> shown(stage);
    engine::WaitUntil ready([shown] { return !shown || shown->StageIsReady; });
    co_await ready;
    if (!shown) co_return;
  }
  stage->VideoPlay();
  for (float t = 0; t < stageAppearDuration;) {
    t += GameManager::DeltaTime();
    SetY(stageCameraTransform, (1 - stageAppearCurve.Evaluate(std::min(t / stageAppearDuration, 1.0f))) * kStageTravel);
    co_await engine::NextFrame();
  }
  SetY(stageCameraTransform, 0);
  // The button appears only once the stage has arrived, so GoDown cannot run against the moves
  // above.
  if (goDownButton) goDownButton->SetActive(choice.goDown);
}

void D00137Event::OnClickGoDownButton() {
  if (goDownButton) goDownButton->SetActive(false);
  StartRoutine(GoDown(), "GoDown");
}

// Reverses GoUp by reading the same curves from 1 back to 0: the stage leaves first, then the
// canvas. At 0.3 of 0.6 seconds the stage curve is read at 0.5.
engine::Routine D00137Event::GoDown() {
  for (float t = 0; t < stageAppearDuration;) {
    t += GameManager::DeltaTime();
    SetY(stageCameraTransform,
         (1 - stageAppearCurve.Evaluate(std::max(1 - t / stageAppearDuration, 0.0f))) * kStageTravel);
    co_await engine::NextFrame();
  }
  SetY(stageCameraTransform, kStageTravel);
  for (float t = 0; t < duration;) {
    t += GameManager::DeltaTime();
    const float p = curve.Evaluate(std::max(1 - t / duration, 0.0f));
    SetCanvas(p);
    // Here the volume follows the canvas itself, so the songs are back at full just as the grid is
    // back in place.
    SongsVolume(1 - p);
    co_await engine::NextFrame();
  }
  SetCanvas(0);
  ClearStage();
}

// Both ways out end here, after GoDown or after a started level. After a level start no move has
// run backwards, so the grid, panel and volume are set straight to their resting values.
void D00137Event::ClearStage() {
  backLock_.Release();
  BottomBar::SetBackButtonShow(true);
  if (canvas) canvas->SetActive(false);
  if (goDownButton) goDownButton->SetActive(false);
  if (D00137StageControl* stage = stageControl_.Get()) engine::Destroy(&stage->gameObject());
  stageControl_ = nullptr;
  SongsVolume(1);
  SetCanvas(0);
  if (LevelSelectControl* screen = levelSelectControl_.Get()) {
    if (LevelPanelControl* grid = screen->levelPanelControl.Get()) grid->BlockMove = false;
  }
  up_ = false;
}

}  // namespace qylvane
