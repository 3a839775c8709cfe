/*
 * Runs the challenge screen from entry through a play and back. OnEntering decides between a fresh
 * entry and a return from a run, builds the cards, then starts the row on the stored level. Each
 * frame Update feeds touches to the carousel, which answers when to fold the unfolded card, move
 * the row or unfold the card it settled on. PlayLevel hands over to the StartPlayLevel routine,
 * which leaves for the level scene; the stored level id links that play to the upload made on
 * return. currentLevelItem_ is the unfolded card, and onPlay_ shuts out sliding, going back and a
 * second play.
 */
#include "songselect/challenge/challenge_control.h"
#include "songselect/level/load_failure.h"

#include <algorithm>
#include <utility>

#include "core/app/game_manager.h"
#include "core/app/simple_coroutine.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/scene_loader.h"
#include "gameplay/modes/challenge_in_level_controller.h"
#include "gameplay/modes/in_level_control.h"
#include "menu/carousel/page_rules.h"
#include "menu/main/main_menu_access.h"
#include "online/neighbours/challenge_data.h"
#include "online/server/qylvane_server.h"
#include "online/session/session_hooks.h"
#include "songselect/challenge/challenge_level_start.h"
#include "songselect/scene/play_back_lock.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/bound.h"
#include "ui/kit/input_lock.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_stack.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {

namespace {

// Kept in the runtime and not in the screen, so a handler the menu installs does not depend on a
// screen being there.
struct ChallengeScreenState {
  engine::Ref<ChallengeControl> instance;
  ChallengeControl::PageButtonHidden pageButtonHidden;
};

ChallengeScreenState& State() { return engine::Runtime::Current().Get<ChallengeScreenState>(); }

const User* CurrentUser() { return SessionHooks::Current().User(); }

std::string UserId() {
  const User* user = CurrentUser();
  return user ? user->_id : std::string();
}

void StartEvents(EventTrigger* events) {
  if (events) events->StartEvents();
}

// The fallback of 1 keeps the scale ratios below defined when a scene reference is empty.
float WorldScaleX(const engine::Ref<engine::RectTransform>& rect) { return rect ? rect->lossyScale().x : 1.0f; }

// Fast at first, slow at the end: t = 0.5 already gives 0.875.
float EaseOutCubic(float t) {
  const float u = 1.0f - t;
  return 1.0f - u * u * u;
}

void SetCardX(ChallengeLevelItem& card, float x) {
  engine::RectTransform::Of(card.gameObject()).SetAnchoredPosition({x, 0});
}

void SetCardAlpha(ChallengeLevelItem* card, float alpha) {
  if (card && card->group) card->group->SetAlpha(alpha);
}

}  // namespace

const std::shared_ptr<qylvane::ChallengeLevelTable>& ChallengeControl::ChallengeLevelTable() {
  return ChallengeData::ChallengeLevelTable();
}

const std::vector<ChallengeProgressItem>& ChallengeControl::RecordProgress() { return ChallengeData::RecordProgress(); }

// The user's id is part of the key, so accounts on one device keep separate last levels. Without a
// user the bare key is used.
void ChallengeControl::SaveLastLevelId(int32_t levelId) {
  SaveManagement::Current().SaveInt(kNowLevelKey + UserId(), levelId);
}

int32_t ChallengeControl::LoadLastLevelId() { return SaveManagement::Current().LoadInt(kNowLevelKey + UserId(), 0); }

ChallengeControl* ChallengeControl::Instance() { return State().instance.Get(); }

void ChallengeControl::InstallPageButtonHidden(PageButtonHidden setHidden) {
  State().pageButtonHidden = std::move(setHidden);
}

const ChallengeControl::PageButtonHidden& ChallengeControl::InstalledPageButtonHidden() {
  return State().pageButtonHidden;
}

// An index past the end gives null, and so does -1 once converted to size_t, so callers test the
// card and not the index.
ChallengeLevelItem* ChallengeControl::Card(size_t index) const {
  return index < challengeLevelItems_.size() ? challengeLevelItems_[index].Get() : nullptr;
}

// Inactive cards are passed over: they are spares from an earlier, longer series and still carry
// that series' level.
std::optional<int32_t> ChallengeControl::CardIndexOf(int32_t levelId) const {
  for (size_t i = 0; i < challengeLevelItems_.size(); ++i) {
    const ChallengeLevelItem* card = challengeLevelItems_[i].Get();
    if (card && card->gameObject().activeSelf() && card->LevelId() == levelId) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

float ChallengeControl::CanvasWidth() const { return canvasRectTransform ? canvasRectTransform->rect().width : 0; }

float ChallengeControl::RowWidth() const { return levelsContent ? levelsContent->rect().width : CanvasWidth(); }

// The order matters: lastLevel_ has to be loaded before ReturnFromLevel, which uploads the result
// under it, and the cards have to exist before CardIndexOf looks for the one to start on.
void ChallengeControl::OnEntering() {
  State().instance = this;
  carousel_.foldDistance = foldDistance;
  if (!moveCurve) moveCurve = EaseOutCubic;

  lastLevel_ = LoadLastLevelId();
  const auto& table = ChallengeLevelTable();
  const std::vector<ChallengeLevelInfo> series =
      table ? table->GetLevelsBySeries(rookieChallengeSeriesId) : std::vector<ChallengeLevelInfo>();
  // 0 is what LoadLastLevelId gives when nothing is stored; the first level of the series takes
  // its place.
  if (lastLevel_ == 0 && !series.empty()) lastLevel_ = series.front().id;

  ToastControl::SetAllowShowToast(true);
  BottomBar::SetBackButtonShow(true);
  InLevelControl* hand = InLevelControl::Instance();
  // A controller that is set and has a ControllerOver marks a return from a run; anything else is
  // a fresh entry with the row's animation.
  if (hand && hand->controllerSet && hand->ControllerOver) {
    ReturnFromLevel();
  } else {
    needPlayIntro_ = true;
  }
  const User* user = CurrentUser();
  if (finalHint)
    finalHint->gameObject().SetActive(user && menu::PageRules::FirstPagesHidden(user->userBatch, RecordProgress()));
  InitLevels(rookieChallengeSeriesId);
  // A stored level that is not a card of the series (another series, a level the table dropped)
  // starts the row on its first card.
  StartRoutine(StartIntro(CardIndexOf(lastLevel_).value_or(0)), "Intro");
}

// May run again for another series: existing cards are refilled, new ones are made only when the
// series is longer than the row, and leftovers are hidden.
void ChallengeControl::InitLevels(int32_t series) {
  const auto& table = ChallengeLevelTable();
  const std::vector<ChallengeLevelInfo> levels =
      table ? table->GetLevelsBySeries(series) : std::vector<ChallengeLevelInfo>();
  carousel_.SetCount(static_cast<int32_t>(levels.size()));
  const float width = RowWidth();
  // Update compares the row's width with this one. If the width is still 0 here, the cards all sit
  // at x = 0 until Update sees the real width and spreads them.
  laidOutWidth_ = width;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (i >= challengeLevelItems_.size()) {
      engine::GameObject* made =
          levelsContent ? engine::Instantiate(cardTemplate, &levelsContent->gameObject()) : nullptr;
      ChallengeLevelItem* card = made ? made->GetComponent<ChallengeLevelItem>() : nullptr;
      if (!card) {
        engine::Log::Error("The challenge screen cannot make its cards from `" + cardTemplate + "`");
        return;
      }
      challengeLevelItems_.emplace_back(card);
    }
    ChallengeLevelItem& card = *challengeLevelItems_[i];
    card.gameObject().SetName("Level" + std::to_string(levels[i].id));
    // Cards stand 0.625 row widths apart: with a width of 1080, card 2 is at x = 1350.
    SetCardX(card, oneDistance * width * static_cast<float>(i));
    card.gameObject().SetActive(true);
    card.SetInfo(levels[i]);
    if (card.playButton) {
      // A reused card still has the listener of its former level, which would ask for that level
      // as well.
      card.playButton->onClick().RemoveAllListeners();
      // The level is captured by value because `levels` ends with this call. A press while onMove
      // is set belongs to a drag and starts nothing.
      kit::OnClick(*card.playButton, *this, [level = levels[i]](ChallengeControl& screen) {
        if (screen.carousel_.onMove || level.type == ChallengeLevelItem::kGuideType) return;
        screen.PlayLevel(level);
      });
    }
  }
  // Spares stay in the list, inactive, so that a longer series can use them again.
  for (size_t i = levels.size(); i < challengeLevelItems_.size(); ++i) {
    if (ChallengeLevelItem* spare = Card(i)) spare->gameObject().SetActive(false);
  }
}

// Puts the row on the card at once, then splits: a fresh entry only arms the animation that
// UpdateStartAni plays, while a return from a run shrinks the card back from the cut-in and
// unfolds it after a pause.
engine::Routine ChallengeControl::StartIntro(int32_t itemIndex) {
  carousel_.PutOn(itemIndex);
  PlaceRow();
  co_await engine::NextFrame();
  aniTimer_ = 0;
  if (needPlayIntro_) {
    // Without a card at the index there is nothing to animate, and UpdateStartAni is not run.
    playLevelsIntro_ = Card(static_cast<size_t>(itemIndex)) != nullptr;
    introItemIndex_ = itemIndex;
    if (intro) intro->Play();
    co_return;
  }
  const engine::ScreenSize screen = engine::Runtime::Current().Get<engine::Input>().Size();
  // `intro` is not played on this path, so the content's scale is set here, by the same ratio as
  // ChallengeContentScaler::Factor and at most 1.
  const float f =
      screen.width > 0
          ? std::clamp(static_cast<float>(screen.height) / static_cast<float>(screen.width) * 1080.0f / 1920.0f, 0.0f,
                       1.0f)
          : 1.0f;
  if (screenContentRect) screenContentRect->SetLocalScale({f, f, 1});
  co_await engine::NextFrame();
  ChallengeLevelItem* card = Card(static_cast<size_t>(itemIndex));
  if (!card) co_return;
  currentLevelItem_ = card;
  if (card->backFromPlay) {
    // Dividing by the content's world scale turns the cut-in icon's world scale into one local to
    // the content, so the content must have its scale by now. With 2 and 0.8 the ratio is 2.5, and
    // the share makes it about 2.17.
    const float s = WorldScaleX(cutInIconScale) / WorldScaleX(screenContentRect) * kBackFromPlayShare;
    card->backFromPlay->useFixedStartValue = true;
    card->backFromPlay->fixedStart = {s, s, 1, 0};
    card->backFromPlay->Replay();
  }
  if (finalHint) finalHint->SetAlpha(1);
  co_await engine::WaitSeconds(pasueTime);
  card->Expand(true);
}

void ChallengeControl::Update() {
  // The canvas gets its size in the first frame's layout pass, after the row was built: the cards
  // and the row follow the size they are laid out in.
  const float width = RowWidth();
  if (width != laidOutWidth_) {
    laidOutWidth_ = width;
    for (size_t i = 0; i < challengeLevelItems_.size(); ++i) {
      if (ChallengeLevelItem* card = Card(i)) SetCardX(*card, oneDistance * width * static_cast<float>(i));
    }
    PlaceRow();
  }
  // During a play the row stands still, whatever the fingers do.
  if (!onPlay_) SlideStep();
  if (playLevelsIntro_) UpdateStartAni();
}

// Gives the carousel one frame. The drag comes first; only if it moved nothing does the glide get
// its turn, so the row is moved by one of them per frame.
void ChallengeControl::SlideStep() {
  const engine::Input& input = engine::Runtime::Current().Get<engine::Input>();
  std::optional<ChallengeCarousel::Finger> first;
  for (const engine::Touch& touch : input.Touches()) {
    if (touch.InProgress()) {
      first = ChallengeCarousel::Finger{touch.fingerId, touch.x};
      break;
    }
  }
  // Blocking drops the finger but not the glide, so a row let go by a popup still settles on its
  // card.
  const bool blocked = TouchBlocker::Blocked() || WindowStack::Current().HasActiveWindow();
  const float delta = GameManager::DeltaTime();
  ChallengeCarousel::Step step = carousel_.Track(first, blocked, static_cast<float>(input.Size().width), delta,
                                                 currentLevelItem_.Get() != nullptr);
  if (step.fold) Fold();
  if (!step.moved) {
    std::optional<int32_t> unfolded;
    // The glide measures folding from the unfolded card itself, since by then the carousel's
    // current index is already the target.
    if (const ChallengeLevelItem* card = currentLevelItem_.Get()) unfolded = CardIndexOf(card->LevelId());
    step = carousel_.Snap(delta, unfolded);
    if (step.fold) Fold();
    // The carousel reports settling once per glide, so one unfolding is started for it.
    if (step.settled) StartRoutine(PlayExpandAni(carousel_.targetItemIndex), "ExpandAni");
  }
  if (step.moved) PlaceRow();
}

void ChallengeControl::PlaceRow() {
  // The row moves left to bring later cards to the centre: position 1.5 on a canvas 1080 wide
  // gives x = -1012.5.
  if (levelsContent) levelsContent->SetAnchoredPosition({-carousel_.newPosition * oneDistance * CanvasWidth(), 0});
}

// Clearing the reference matters as much as the animation: PlayLevel refuses while no card is held
// here.
void ChallengeControl::Fold() {
  if (ChallengeLevelItem* card = currentLevelItem_.Get()) card->Expand(false);
  currentLevelItem_ = nullptr;
}

engine::Routine ChallengeControl::PlayExpandAni(int32_t index) {
  co_await engine::WaitSeconds(coldTime);
  ChallengeLevelItem* card = Card(static_cast<size_t>(index));
  // A drag too short to fold the card leaves its play button usable during the wait. If a play
  // began meanwhile, unfolding now would undo the fold that StartPlayLevel made.
  if (!card || onPlay_) co_return;
  currentLevelItem_ = card;
  card->Expand(true);
}

// Plays one frame of the entry: the centre card and its neighbours fade in over kIntroFadeTime
// while the neighbours slide out from the centre over moveAniTime. The centre card unfolds when
// the fade ends, before the slide does.
void ChallengeControl::UpdateStartAni() {
  ChallengeLevelItem* centre = Card(static_cast<size_t>(introItemIndex_));
  ChallengeLevelItem* previous = introItemIndex_ > 0 ? Card(static_cast<size_t>(introItemIndex_ - 1)) : nullptr;
  ChallengeLevelItem* next = Card(static_cast<size_t>(introItemIndex_ + 1));
  // The next card may be a hidden spare of a longer series. The previous one cannot be, as spares
  // come after the cards in use.
  if (next && !next->gameObject().activeSelf()) next = nullptr;
  if (aniTimer_ < kIntroFadeTime) {
    for (ChallengeLevelItem* card : {centre, previous, next}) SetCardAlpha(card, aniTimer_ / kIntroFadeTime);
  } else {
    for (ChallengeLevelItem* card : {centre, previous, next}) SetCardAlpha(card, 1);
    // This branch runs on each frame from the end of the fade to the end of the slide; the flag
    // lets the card unfold only once.
    if (!centerExpand_ && centre) {
      currentLevelItem_ = centre;
      centre->Expand(true);
      centerExpand_ = true;
    }
  }
  const float width = RowWidth();
  if (aniTimer_ < moveAniTime) {
    // The clamp keeps a curve that leaves 0..1 from carrying a neighbour past its place.
    const float e = std::clamp(moveCurve(aniTimer_ / moveAniTime), 0.0f, 1.0f);
    // Neighbours start at the centre card's x and move out to their own. With a width of 1080,
    // centre index 1 and e = 0.875, the next card goes from 675 towards 1350 and stands at
    // 1265.625.
    const float c = oneDistance * width * static_cast<float>(introItemIndex_);
    if (previous) SetCardX(*previous, c + (oneDistance * width * static_cast<float>(introItemIndex_ - 1) - c) * e);
    if (next) SetCardX(*next, c + (oneDistance * width * static_cast<float>(introItemIndex_ + 1) - c) * e);
  } else {
    // The last frame sets the exact places, since the timer rarely lands on the curve's end.
    if (previous) SetCardX(*previous, oneDistance * width * static_cast<float>(introItemIndex_ - 1));
    if (next) SetCardX(*next, oneDistance * width * static_cast<float>(introItemIndex_ + 1));
    playLevelsIntro_ = false;
  }
  // Advanced after use, so the first frame is drawn at time 0, with alpha 0 and the neighbours on
  // the centre.
  aniTimer_ += static_cast<float>(engine::Time::Current().deltaTime());
}

void ChallengeControl::PlayLevel(const ChallengeLevelInfo& level) {
  // The guide check is repeated here because PlayLevel is public and can be called without the
  // button.
  if (onPlay_ || level.type == ChallengeLevelItem::kGuideType) return;
  // Only the unfolded card's level plays: the cut-in starts from that card.
  const ChallengeLevelItem* card = currentLevelItem_.Get();
  if (!card || card->LevelId() != level.id) return;
  onPlay_ = true;
  if (menu::MainMenuAccess* menu = menu::MainMenuAccess::Current()) {
    if (AddressableAudioSource* music = menu->backgroundAudioSource()) music->SetVolume(0);
  }
  if (inLevelChallengeIcon) inLevelChallengeIcon->SetInfo(level.id);
  // The lock moves into the routine's frame, so input stays held through the cut-in and the lock
  // does not outlive the routine.
  kit::InputLock touch = kit::InputLock::Take(kit::InputLock::Touch::Plain, false);
  // Balanced by the GiveBack in ReturnFromLevel, after the scene has changed twice.
  PlayBackLock::Current().Take();
  ToastControl::SetAllowShowToast(false);
  // The screen that opens after the run reads this id back into lastLevel_ and uploads the result
  // under it.
  SaveLastLevelId(level.id);
  StartRoutine(StartPlayLevel(level, std::move(touch)), "PlayLevel");
}

// Takes the level by value, because the routine goes on after PlayLevel's reference may have
// ended. It shows the cut-in, makes the controller, loads the chart and only then switches scene.
engine::Routine ChallengeControl::StartPlayLevel(ChallengeLevelInfo level, kit::InputLock touch) {
  if (cutInTitle) cutInTitle->SetText(MultiLanguageService::GetLocaleText(level.name));
  if (litTitle && ChallengeLevelTable()) litTitle->SetText(ChallengeLevelTable()->GetLitTitle(level.id));
  if (ChallengeLevelItem* card = currentLevelItem_.Get()) {
    if (card->toPlay) {
      const float s = WorldScaleX(cutInIconScale) / WorldScaleX(screenContentRect);
      // The target has to be set before Replay below, so that the card grows to the size of the
      // cut-in's icon.
      card->toPlay->target3 = {s, s, 1};
    }
    card->Expand(false);
    if (card->toPlay) card->toPlay->Replay();
  }
  // With no card held, OnDestroy leaves the level id that PlayLevel stored as it is.
  currentLevelItem_ = nullptr;
  if (engine::GameObject* cut = levelCutIn.Get()) {
    cut->SetActive(true);
    if (SceneManager* scenes = GameManager::CurrentSceneManager()) scenes->DontDestroyBeforeCutIn(*cut);
  }
  co_await engine::WaitSeconds(kCutInSeconds);

  // Input is free again while the chart loads, but onPlay_ still refuses sliding, going back and
  // another play.
  touch.Release();
  engine::GameObject* made = engine::Instantiate(challengeInLevelController);
  engine::Ref<ChallengeInLevelController> controller(made ? made->GetComponent<ChallengeInLevelController>() : nullptr);
  if (!controller) {
    engine::Log::Error("The challenge screen cannot make the challenge-mode controller");
    OnLoadFailed(false);
    co_return;
  }
  controller->challengeLevelTable = ChallengeLevelTable();
  // OnLoadFailed can only report through this flag, so it is cleared right before the load and
  // read right after it.
  loadFailed_ = false;
  engine::Routine load =
      ChallengeLevelStart::LoadLevel(level, controller, kit::Bound(*this, &ChallengeControl::OnLoadFailed));
  co_await std::move(load);
  // The failure handler has already taken over the cut-in and the way out; going on would enter a
  // level without its chart.
  if (loadFailed_) co_return;

  if (GameManager* root = GameManager::Instance()) {
    // The menu's camera and particles go off only after a successful load, so a failed one leaves
    // them as they were.
    if (engine::Camera* camera = root->mainCamera.Get()) camera->gameObject().SetActive(false);
    if (engine::GameObject* particles = root->mainParticle.Get()) particles->SetActive(false);
  }
  if (menu::MainMenuAccess* menu = menu::MainMenuAccess::Current()) StartEvents(menu->uiDisappearFast());
  SceneManager* scenes = GameManager::CurrentSceneManager();
  if (!scenes || !scenes->StartNextScene(kLevelScene, kLevelTransition)) {
    engine::Log::Error("The challenge screen could not switch to the level");
    co_return;
  }
  // The cut-in outlives this screen, so it waits for the level itself.
  if (TweenStateControl* cut = cutInAnimation.Get()) {
    SimpleCoroutine::SimpleWaitUntil(
        *cut, [] { return engine::SceneLoader::Current().activeScene().name == kLevelScene; },
        [ref = engine::Ref<TweenStateControl>(cut)] {
          if (TweenStateControl* state = ref.Get()) state->SetState(1);
        });
  }
}

void ChallengeControl::OnLoadFailed(bool) {
  loadFailed_ = true;
  ShowLoadFailureThenFirstScene(levelCutIn);
}

// Relies on OnEntering having checked the controller and its ControllerOver, and on lastLevel_
// being loaded. It takes the run's result and either uploads it or, for a run that does not count,
// just holds input for a moment.
void ChallengeControl::ReturnFromLevel() {
  // The play's back-lock count, which nothing on the way through the level gives back.
  PlayBackLock::Current().GiveBack();
  if (menu::MainMenuAccess* menu = menu::MainMenuAccess::Current()) StartEvents(menu->uiAppear());
  const InsideLevelResult result = InLevelControl::Instance()->ControllerOver();
  // A run whose song never played has no counts to judge the level by.
  if (result.crashed || result.skip || result.songFailed) {
    StartRoutine(HoldWithoutUpload(kit::InputLock::Take(kit::InputLock::Touch::Plain, false)), "NoUpload");
    return;
  }
  // Two callbacks: the first shows the items received, the second takes the answer with the input
  // lock. The second goes through a reference instead of kit::Bound because it has work to do even
  // without a screen.
  ChallengeResultUpload::Start(
      QylvaneServer::BuildChallengeProgress(lastLevel_, result),
      kit::Bound(*this,
                 [](ChallengeControl& screen, const std::vector<VisibleItemInfo>& shown) {
                   if (screen.getItemDispControl)
                     screen.getItemDispControl->Show(shown, screen.titleColor, screen.itemColor);
                 }),
      [screen = engine::Ref<ChallengeControl>(this)](ChallengeResultUpload::Answer answer, kit::InputLock input) {
        if (ChallengeControl* live = screen.Get()) {
          live->OnAnswer(std::move(answer), std::move(input));
        } else {
          // The screen has gone (a logout): the grants are the server's and are kept all the same.
          answer.grantDrops();
        }
      });
}

// `touch` lives in the routine's frame: the count goes back as the wait ends, or with the screen.
engine::Routine ChallengeControl::HoldWithoutUpload(kit::InputLock touch) {
  engine::Routine hold = SimpleCoroutine::Delay(kNoUploadHold, [] {});
  co_await std::move(hold);
}

// On each path the drops are granted once: here if the record did not change or no card can show
// the clear, otherwise by the card, which gets both the grant and the input lock.
void ChallengeControl::OnAnswer(ChallengeResultUpload::Answer answer, kit::InputLock input) {
  if (!answer.changed) {
    answer.grantDrops();
    return;
  }
  recordChanged_ = true;
  const std::optional<int32_t> index = CardIndexOf(lastLevel_);
  ChallengeLevelItem* card = index ? Card(static_cast<size_t>(*index)) : nullptr;
  // Only a card that is active with all its parents is given the grant to carry out; otherwise it
  // is made at once.
  if (card && card->gameObject().activeInHierarchy()) {
    card->PassLevel(std::move(answer.grantDrops), std::move(input));
  } else {
    engine::Log::Warning("No challenge card for level " + std::to_string(lastLevel_) + " to play its clear");
    answer.grantDrops();
  }
  // Follows the changed record and not the animation, so the pages open even when no card could
  // play the clear.
  if (lastLevel_ == menu::PageRules::kGateLevel) LiftFirstBatchGate();
}

// Undoes the first-pages restriction on the spot: the hint goes, and the gated page buttons are
// shown if the menu has installed its handler.
void ChallengeControl::LiftFirstBatchGate() {
  if (finalHint) finalHint->gameObject().SetActive(false);
  const PageButtonHidden& setHidden = State().pageButtonHidden;
  if (!setHidden) return;
  for (int32_t page : menu::PageRules::kGatedPages) setHidden(page, false);
}

void ChallengeControl::OnBack() {
  // A play in progress has already taken the back lock and is on its way to another scene.
  if (onPlay_) return;
  if (menu::MainMenuAccess* menu = menu::MainMenuAccess::Current()) menu->Reactivate();
  ExitTo(kMenuScene, 0, kLeaveSeconds);
}

void ChallengeControl::OnExiting() {
  if (outro) outro->Play();
  BottomBar::ResetOrder();
}

// Keeps the card the player last unfolded, so the next entry starts on it. While no card is
// unfolded the stored id stays.
void ChallengeControl::OnDestroy() {
  if (const ChallengeLevelItem* card = currentLevelItem_.Get()) SaveLastLevelId(card->LevelId());
}

}  // namespace qylvane
