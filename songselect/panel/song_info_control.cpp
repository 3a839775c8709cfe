/*
 * Drives the song panel from the chosen song to an enabled play button. SetData stores the level,
 * lays out the tabs, starts GetLength to wait for the preview and ends in SetDifficulty, which
 * fills the scores of the selected slot. After a play, SetLastResult can start RefreshBestAnim,
 * which animates to the best score and then hands the waiting level back to SetData. These paths
 * share lastLevel_ and nowSelectIndex, and a tap must end a running refresh before it selects a
 * slot.
 */
#include "songselect/panel/song_info_control.h"

#include <algorithm>
#include <utility>

#include "core/app/game_manager.h"
#include "core/save/save_management.h"
#include "engine/assets/asset_system.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/text/number_format.h"
#include "online/payment/payment_service.h"
#include "online/session/account_control.h"
#include "online/session/session_hooks.h"
#include "songselect/panel/more_information_control.h"
#include "songselect/panel/series_poster_control.h"
#include "songselect/panel/song_info_rules.h"
#include "songselect/panel/song_panel_hooks.h"
#include "songselect/results/last_result_store.h"
#include "ui/kit/bound.h"
#include "ui/kit/input_lock.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

namespace {

// Kept in the runtime; each panel puts itself here in Awake, so the latest to wake is the one
// Instance returns.
struct LivePanel {
  engine::Ref<SongInfoControl> instance;
};

LivePanel& Live() { return engine::Runtime::Current().Get<LivePanel>(); }

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

void StartEvents(const engine::Ref<EventTrigger>& events) {
  if (events) events->StartEvents();
}

}  // namespace

SongInfoControl* SongInfoControl::Instance() { return Live().instance.Get(); }

bool SongInfoControl::LastGameRecordOpened() {
  const SongInfoControl* live = Instance();
  return live && live->lastGameRecordOpened_;
}

int SongInfoControl::GetStarByRate(float rate) { return SongInfoRules::GetStarByRate(rate); }

// Without a user the id is empty, and results and the unlock flag are then looked up under that
// empty id.
std::string SongInfoControl::UserId() const {
  const User* user = SessionHooks::Current().User();
  return user ? user->_id : std::string();
}

void SongInfoControl::Awake() { Live().instance = this; }

void SongInfoControl::Start() {
  // SetData also calls Start, because a song may arrive before the engine does so. The guard keeps
  // a later call from reading the stored choice over the one the player has made since.
  if (started_) return;
  started_ = true;
  SaveManagement& save = SaveManagement::Current();
  choice_.lastClassName = save.LoadString(SaveManagement::kLastDifficultyClassName, DifficultyChoice::kDefaultClassName)
                              .value_or(DifficultyChoice::kDefaultClassName);
  choice_.lastSelectedIndex = save.LoadInt(SaveManagement::kLastSelectedDifficultyIndex, 0);
  // Either the track's unlock or the flag stored for this user after the tap gesture opens the
  // harder slots for every song.
  allHarderUnlocked = PaymentService::TrackUnlocked(kHarderTrack) ||
                      save.LoadBool(SaveManagement::ManualUnlockHarderDifficultyKey(UserId()), false);
}

void SongInfoControl::OnDestroy() {
  // A panel that never read the stored choice holds only defaults, and saving those would
  // overwrite the player's.
  if (started_) SaveSelectedDifficulty();
}

void SongInfoControl::SaveSelectedDifficulty() {
  SaveManagement& save = SaveManagement::Current();
  save.SaveString(SaveManagement::kLastDifficultyClassName, choice_.lastClassName);
  save.SaveInt(SaveManagement::kLastSelectedDifficultyIndex, choice_.lastSelectedIndex);
}

std::vector<std::string> SongInfoControl::SlotNames() const {
  std::vector<std::string> names;
  if (!lastLevel_) return names;
  // An absent slot still adds an empty name, so positions in this list match positions in
  // chartInfos.
  for (const auto& slot : lastLevel_->chartInfos) names.push_back(slot ? slot->chartInfo->level : std::string());
  return names;
}

bool SongInfoControl::HarderOpen() const {
  return allHarderUnlocked || (lastLevel_ && lastLevel_->CheckIfHarderDifficultyUnlocked());
}

// Shows a song. With forceLoad the texts, tabs and scores are refreshed even for the same song,
// but the length is not asked for again and the play button keeps its state.
void SongInfoControl::SetData(std::shared_ptr<Level> level, bool forceLoad, bool isOpen) {
  if (!level) return;
  Start();
  // The same song is skipped unless it is forced or its last load failed; the failed case lets the
  // player retry by choosing it again.
  if (level->id == lastLevelId_ && !LastLoadFailed && !forceLoad) {
    if (isOpen) playIconState = 0;
    return;
  }
  lastLevel_ = std::move(level);
  // The id is read from lastLevel_ because `level` was emptied by the move above.
  lastLevelId_ = lastLevel_->id;
  LastLoadFailed = false;
  const Level& shown = *lastLevel_;
  SetText(musicName, shown.musicInfo ? shown.musicInfo->musicName : shown.id);
  SetText(songArtist, shown.musicInfo ? shown.musicInfo->artist : std::string());

  // A level without info is laid out as series -1; an empty banner key hides the series button.
  const SongInfoRules::SeriesLayout series = SongInfoRules::Series(shown.levelInfo ? shown.levelInfo->seriesIndex : -1);
  if (score) engine::RectTransform::Of(score->gameObject()).SetAnchoredPosition(series.scorePosition);
  if (songLength) engine::RectTransform::Of(songLength->gameObject()).SetAnchoredPosition(series.lengthPosition);
  posterKey_ = series.posterKey;
  if (seriesButton) seriesButton->gameObject().SetActive(!series.bannerKey.empty());
  if (seriesBanner) seriesBanner->SetCode(series.bannerKey);

  const bool harder = HarderOpen();
  const std::vector<std::string> slots = SlotNames();
  for (size_t i = 0; i < difficultySelectors.size(); ++i) {
    DifficultySelectorControl* tab = difficultySelectors[i].Get();
    if (!tab) continue;
    if (i >= slots.size()) {
      // A tab beyond this song's slots would still show the song before it.
      tab->ClearInfo();
      tab->SetVisible(false);
      continue;
    }
    const LevelDifference& slot = *shown.chartInfos[i];
    if (slots[i].empty()) {
      tab->ClearInfo();
    } else {
      tab->SetColor(slot.color, slots[i]);
      tab->SetDifficulty(slot.chartInfo->DifficultyText());
    }
    // Slots from the third on are hidden while closed, but their tabs stay in place: OnClickLevel
    // counts taps on them for the unlock.
    tab->SetVisible(harder || i < 2);
  }

  const int index = choice_.Choose(slots, harder);
  if (!forceLoad) {
    SetPlayEnabled(false);
    SetText(songLength, "...");
    // The routine of the song before must stop first, or it could write its length and enable play
    // for this one.
    if (getLength_.IsRunning()) StopRoutine(getLength_);
    getLength_ = StartRoutine(GetLength(isOpen), "GetLength");
  }
  SetDifficulty(index, true);
}

// Selects a slot and fills everything that depends on it. An index outside the song's slots is
// ignored, so callers may pass an index checked against an earlier level.
void SongInfoControl::SetDifficulty(int difficultyIndex, bool isAutoSet) {
  if (!lastLevel_ || difficultyIndex < 0 || static_cast<size_t>(difficultyIndex) >= lastLevel_->chartInfos.size()) {
    return;
  }
  const auto tabAt = [this](int i) -> DifficultySelectorControl* {
    return i >= 0 && static_cast<size_t>(i) < difficultySelectors.size()
               ? difficultySelectors[static_cast<size_t>(i)].Get()
               : nullptr;
  };
  // Only the open marks depend on a change of index. The rest runs even for the same index, since
  // a new song often opens on the slot that is already selected.
  if (difficultyIndex != nowSelectIndex) {
    if (DifficultySelectorControl* old = tabAt(nowSelectIndex)) old->Close();
    if (DifficultySelectorControl* now = tabAt(difficultyIndex)) now->Open();
    nowSelectIndex = difficultyIndex;
  }
  if (choice_.Select(SlotNames(), difficultyIndex, isAutoSet) && host.classChanged) host.classChanged();

  const LevelDifference& slot = *lastLevel_->chartInfos[static_cast<size_t>(difficultyIndex)];
  const std::optional<LastResult> last = LastResultStore::Load(slot.chartInfo->id, UserId());
  // The best score is shown first because ShowLastResult compares against it: with a best of
  // 900000 and a last score of 950000 the panel ends on 950000. In the other order the best would
  // overwrite the higher value.
  ShowClearStatus(SongInfoRules::StateOf(slot.bestScore));
  ShowScore(slot.bestScore.score);
  shownRate_ = slot.bestScore.completeRate;
  SetText(accuracy, SongInfoRules::AccuracyText(shownRate_));
  ShowLastResult(last ? &*last : nullptr, false, nullptr);
  if (starsDisplayControl) starsDisplayControl->SetStar(GetStarByRate(shownRate_));
  RefreshProgressDisplay(*lastLevel_);
}

// An empty string means no last result, and an unreadable one is logged and treated the same. The
// return value tells whether the best score animation is running.
bool SongInfoControl::SetLastResult(const std::string& lastResultString, bool openInfoPanel,
                                    std::shared_ptr<Level> newLevel) {
  if (lastResultString.empty()) return ShowLastResult(nullptr, openInfoPanel, std::move(newLevel));
  const std::optional<LastResult> read = LastResultStore::Read(lastResultString);
  if (!read) engine::Log::Warning("The song panel cannot read the last result; it shows none");
  return ShowLastResult(read ? &*read : nullptr, openInfoPanel, std::move(newLevel));
}

// Fills the last result box, or hides it for null. With a new level the main score is left to
// RefreshBestAnim, so the old value stays visible until the count starts; without one it is raised
// at once.
bool SongInfoControl::ShowLastResult(const LastResult* shown, bool openInfoPanel, std::shared_ptr<Level> newLevel) {
  if (!shown) {
    if (lastResultObject) lastResultObject->SetActive(false);
    return refreshBestAnim_.IsRunning();
  }
  const LastResult& last = *shown;
  if (lastResultObject) lastResultObject->SetActive(true);
  if (newLevel) {
    newLevelToSet_ = std::move(newLevel);
    // A running animation is replaced, so two never work on the score together; the level stored
    // above is the one applied at the end.
    if (refreshBestAnim_.IsRunning()) StopRoutine(refreshBestAnim_);
    refreshBestAnim_ = StartRoutine(RefreshBestAnim(), "RefreshBestAnim");
  } else {
    ShowScore(std::max(shownScore_, last.score));
    // The states rise from 0 to full combo at 2, so the larger is the better: a stored clear, 1,
    // with a full combo last play shows 2.
    ShowClearStatus(std::max(clearStatus, static_cast<int>(SongInfoRules::StateOf(last))));
    if (openInfoPanel) StartEvents(openLastResultAnimation);
  }
  SetText(lastResultAccuracy, SongInfoRules::SmallDecimalsPercent(last.completeRate, 24));
  SetText(lastResultScore, SongInfoRules::LastScoreText(last.score, last.maxScore));
  SetText(lastResultHit, SongInfoRules::Fraction(last.hit, last.maxHit, 24));
  SetText(lastResultCombo, SongInfoRules::Fraction(last.combo, last.maxCombo, 24));
  const size_t colour = static_cast<size_t>(SongInfoRules::LastResultColourIndex(last));
  if (lastResultClearState && colour < clearStateColors.size())
    lastResultClearState->SetColor(clearStateColors[colour]);
  return refreshBestAnim_.IsRunning();
}

void SongInfoControl::ShowScore(int32_t value) {
  // The number is kept beside the text because the next comparison and the start of the next count
  // need it.
  shownScore_ = value;
  SetText(score, std::to_string(value));
}

void SongInfoControl::ShowClearStatus(int state) {
  clearStatus = state;
  static const char* const kWords[] = {"", "CLEAR", "FULL COMBO"};
  if (clearStatusText) {
    // The clamp keeps both the word and the colour index within 0 to 2.
    clearStatusText->SetText(kWords[std::clamp(state, 0, 2)]);
    clearStatusText->SetColor(clearStateColors[static_cast<size_t>(std::clamp(state, 0, 2))]);
  }
}

// Draws the ring for the class held in choice_, not for nowSelectIndex. The first slot of that
// class is used; when the song has none, or its score gives no ring, the ring is hidden.
void SongInfoControl::RefreshProgressDisplay(const Level& level) {
  const LevelDifference* found = nullptr;
  for (const auto& slot : level.chartInfos) {
    if (slot && slot->chartInfo->level == choice_.lastClassName) {
      found = slot.get();
      break;
    }
  }
  const std::optional<SongInfoRules::Ring> ring = found ? SongInfoRules::ProgressRing(found->bestScore) : std::nullopt;
  if (clearProgress) clearProgress->gameObject().SetActive(ring.has_value());
  if (!ring || !clearProgress) return;
  clearProgress->SetFillAmount(ring->fill);
  const engine::Color colour = ring->colour == SongInfoRules::Ring::Colour::FullCombo ? FCColor
                               : ring->colour == SongInfoRules::Ring::Colour::Clear   ? ClearColor
                                                                                      : NotClearColor;
  clearProgress->SetColor(colour);
  if (points) points->SetActive(ring->pointsShown);
  // Without points there is nothing left to turn or colour; the ring itself is already set.
  if (!ring->pointsShown) return;
  if (clearProgressEndPointTransform) {
    engine::RectTransform::Of(*clearProgressEndPointTransform).SetLocalRotationZ(ring->endAngle);
  }
  if (clearProgressStartPoint) clearProgressStartPoint->SetColor(colour);
  if (clearProgressEndPoint) clearProgressEndPoint->SetColor(colour);
}

void SongInfoControl::OnClickLevel(int index) {
  if (!lastLevel_ || index < 0 || static_cast<size_t>(index) >= lastLevel_->chartInfos.size()) return;
  // A tap on a closed slot only feeds the gesture. The tap that completes it falls through, so the
  // slot just tapped is also selected.
  if (index > 1 && !HarderOpen()) {
    const double now = engine::Time::Current().timeSinceLevelLoad();
    if (!gesture_.Tap(now)) return;
    allHarderUnlocked = true;
    // Stored under the user's id, so Start finds the slots open the next time.
    SaveManagement::Current().SaveBool(SaveManagement::ManualUnlockHarderDifficultyKey(UserId()), true);
    for (auto& tab : difficultySelectors) {
      if (tab) tab->SetVisible(true);
    }
  }
  // This must come before the selection: ending a refresh may pass the waiting level to SetData,
  // which chooses a slot itself and would undo the player's tap.
  StopRefreshBestAnim();
  SetDifficulty(index, false);
}

void SongInfoControl::SetPlayEnabled(bool enabled) {
  if (playButton) playButton->SetInteractable(enabled);
}

void SongInfoControl::ShowLoading(bool shown) {
  if (loadingRing) loadingRing->SetActive(shown);
}

// loadingFill runs from -1, empty, to 0, full, so a value of -0.25 draws three quarters of the
// ring.
void SongInfoControl::EaseLoadingRing(float target) {
  loadingFill = SongInfoRules::EaseTowards(loadingFill, target);
  if (loadingProgressCircle) loadingProgressCircle->SetFillAmount(loadingFill + 1);
}

// Waits for the preview source, asks how much must be downloaded, then waits for the length, with
// a ring only when there is something to download. Play is enabled on the two paths that reach a
// length; failures end in a popup and leave it off.
engine::Routine SongInfoControl::GetLength(bool isOpen) {
  // Input is held from here. Failure paths release it before their popup opens, so the player can
  // answer it; the successful paths hold it to the end of the routine.
  kit::InputLock lock = kit::InputLock::Take();
  // The preview's source comes with the song; a panel without one waits a bounded time, not for ever.
  double waited = 0;
  while (!previewControl || !previewControl->nowAudioSource || previewControl->nowAudioSource->Clip().empty()) {
    if (waited > kSourceWaitSeconds) {
      engine::Log::Warning("The song panel found no preview source for its song");
      lock.Release();
      co_await FailAfterPopup(false);
      co_return;
    }
    co_await engine::NextFrame();
    waited += GameManager::DeltaTime();
  }
  // The source is taken once and followed from here on, and tested again after waits because it
  // may go away meanwhile.
  engine::Ref<AddressableAudioSource> source = previewControl->nowAudioSource;
  auto size = engine::Runtime::Current().Get<engine::AssetSystem>().provider().GetDownloadSize(source->Clip());
  {
    engine::WaitUntil answered([size] { return size.IsDone(); });
    co_await answered;
  }
  if (size.Status() != engine::AsyncStatus::Succeeded) {
    lock.Release();
    ShowSizeQueryFailedPopup();
    co_return;
  }
  // The control is checked on each call, since the test is repeated over many frames.
  const auto lengthKnown = [this] { return previewControl && !previewControl->GetTimeString().empty(); };
  // Nothing to download: the length should follow shortly, so no ring is shown and the wait is
  // limited to kLengthWaitSeconds.
  if (size.Result() <= 0) {
    for (double allow = kLengthWaitSeconds; !lengthKnown(); allow -= GameManager::DeltaTime()) {
      if (allow < 0) {
        lock.Release();
        co_await FailAfterPopup(false);
        co_return;
      }
      co_await engine::NextFrame();
    }
    if (isOpen) playIconState = 0;
    SetText(songLength, previewControl->GetTimeString());
    SetPlayEnabled(true);
    co_return;
  }

  ShowLoading(true);
  co_await engine::WaitSeconds(kRingLeadSeconds);
  // The loop stops just short of full progress or on failure; the wait below then covers the
  // remainder until the source reports that it is done.
  while (source && source->LoadProgress() < 0.999f && !source->IsFailed()) {
    // Subtracting 1 moves the displayed progress onto the scale of loadingFill, where 0 is full.
    EaseLoadingRing(SongInfoRules::MapToDisplay(source->LoadProgress()) - 1);
    co_await engine::NextFrame();
  }
  {
    engine::WaitUntil loaded([source] { return !source || source->IsDone(); });
    co_await loaded;
  }
  if (!source || source->IsFailed()) {
    lock.Release();
    co_await FailAfterPopup(true);
    co_return;
  }
  // A loaded clip may not have given its length yet, so this wait has its own limit, and the ring
  // keeps moving meanwhile.
  for (double allow = kLengthWaitSeconds; !lengthKnown(); allow -= GameManager::DeltaTime()) {
    if (allow < 0) {
      lock.Release();
      co_await FailAfterPopup(true);
      co_return;
    }
    EaseLoadingRing(SongInfoRules::MapToDisplay(source ? source->LoadProgress() : 1.0f) - 1);
    co_await engine::NextFrame();
  }
  SetText(songLength, previewControl->GetTimeString());
  // The ring is eased to full before it goes; within 0.001 of 0 counts as full, and the exact 0 is
  // set after the loop.
  while (loadingFill < -0.001f) {
    EaseLoadingRing(0);
    co_await engine::NextFrame();
  }
  loadingFill = 0;
  ShowLoading(false);
  co_await engine::WaitSeconds(0.4);
  // The icon changes 0.4 s after the ring goes, and the button follows 0.1 s later.
  if (isOpen) playIconState = 0;
  co_await engine::WaitSeconds(0.1);
  SetPlayEnabled(true);
}

// hideRing is true only for failures after the ring was shown.
engine::Routine SongInfoControl::FailAfterPopup(bool hideRing) {
  ShowLoadFailedPopup();
  if (hideRing) ShowLoading(false);
  co_await engine::WaitSeconds(0.4);
}

void SongInfoControl::ShowLoadFailedPopup() {
  WindowCanvasControl* popups = WindowCanvasControl::Instance();
  // LastLoadFailed is set on confirmation, just before going back, so that SetData accepts the
  // same song again. Without a popup window the same step runs at once, and the player is not left
  // on a song that cannot be played.
  auto confirm = kit::Bound(*this, [](SongInfoControl& panel) {
    panel.LastLoadFailed = true;
    BottomBar::InvokeBack();
  });
  if (!popups) {
    confirm(0);
    return;
  }
  popups->LocalizedPopupWindow("resource.downloadFailedTitle", "resource.downloadFailedNetwork", confirm, 0);
}

void SongInfoControl::ShowSizeQueryFailedPopup() {
  // The song selection answers this same popup by going back to the first scene, keeping the login.
  auto backToFirstScene = [](int32_t) {
    if (AccountControl* account = AccountControl::Instance()) account->BackToFirstScene();
  };
  WindowCanvasControl* popups = WindowCanvasControl::Instance();
  if (!popups) {
    backToFirstScene(0);
    return;
  }
  popups->LocalizedPopupWindow("system.error", "system.networkError", backToFirstScene, 0, std::string("0"));
}

// Moves the shown best values to those in lastLevel_: the stars and the score start together, the
// clear word follows after 0.15 s, and the routine waits for the stars before it ends. The waiting
// level is applied only in EndRefresh, so SetData does not rewrite the numbers during the
// animation.
engine::Routine SongInfoControl::RefreshBestAnim() {
  if (host.setLowpass) host.setLowpass(0.5f);
  co_await engine::WaitSeconds(0.5);
  if (lastLevel_ && nowSelectIndex >= 0 && static_cast<size_t>(nowSelectIndex) < lastLevel_->chartInfos.size()) {
    const BestScore& best = lastLevel_->chartInfos[static_cast<size_t>(nowSelectIndex)]->bestScore;
    // Saved before shownRate_ changes, because the stars need both ends of their move.
    const float oldRate = shownRate_;
    shownRate_ = best.completeRate;
    SetText(accuracy, SongInfoRules::AccuracyText(shownRate_));
    if (starsDisplayControl) {
      starUpdate_ = starsDisplayControl->StartRoutine(
          starsDisplayControl->UpdateStar(GetStarByRate(oldRate), GetStarByRate(best.completeRate)), "UpdateStar");
    }
    StartRoutine(CountScore(shownScore_, best.score), "CountScore");
    co_await engine::WaitSeconds(0.15);
    ShowClearStatus(SongInfoRules::StateOf(best));
    co_await engine::WaitSeconds(0.35);
    engine::RoutineHandle stars = starUpdate_;
    engine::WaitUntil starsDone([stars] { return !stars.IsRunning(); });
    co_await starsDone;
  }
  EndRefresh();
  if (host.setLowpass) host.setLowpass(1.0f);
}

// Counts in a straight line: from 900000 to 960000, half the time shows 930000. Only the text
// moves; shownScore_ changes in ShowScore at the end, which also lands on the exact target.
engine::Routine SongInfoControl::CountScore(int32_t from, int32_t to) {
  for (double t = 0; t < kScoreCountSeconds; t += engine::Time::Current().deltaTime()) {
    const double k = t / kScoreCountSeconds;
    SetText(score, std::to_string(static_cast<int64_t>(from + (to - from) * k)));
    co_await engine::NextFrame();
  }
  ShowScore(to);
}

void SongInfoControl::EndRefresh() {
  // The level is taken out of the member before SetData runs, so it is applied once; with none
  // waiting, only the opening animation starts.
  std::shared_ptr<Level> level = std::move(newLevelToSet_);
  newLevelToSet_.reset();
  // Forced because the id is usually the one already shown, and SetData would otherwise skip it.
  if (level) SetData(level, true, false);
  StartEvents(openLastResultAnimation);
}

// Cuts the refresh short but still applies its result through EndRefresh, so a tap does not lose
// the waiting level. It does nothing when no refresh is running.
void SongInfoControl::StopRefreshBestAnim() {
  if (!refreshBestAnim_.IsRunning()) return;
  StopRoutine(refreshBestAnim_);
  // The count is a routine of its own and would go on writing the old slot's score over the new
  // one, so it is stopped by the name it was started with.
  StopRoutine("CountScore");
  if (starsDisplayControl) starsDisplayControl->StopAllRoutines();
  if (host.stopLevelOverAnim) host.stopLevelOverAnim();
  EndRefresh();
}

void SongInfoControl::OpenSeriesPoster() {
  // An empty key means the series has no poster to open.
  if (posterKey_.empty()) return;
  engine::GameObject* made = engine::Instantiate(SeriesPosterControl::kTemplateKey);
  SeriesPosterControl* poster = made ? made->GetComponent<SeriesPosterControl>() : nullptr;
  if (poster && poster->poster) poster->poster->SetCode(posterKey_);
}

// Opens the record of the selected slot. The result is read again from the store, and without one
// that has a date nothing opens.
void SongInfoControl::ShowMoreInfo() {
  if (!lastLevel_ || nowSelectIndex < 0 || static_cast<size_t>(nowSelectIndex) >= lastLevel_->chartInfos.size()) {
    return;
  }
  const std::string userId = UserId();
  const auto& slot = *lastLevel_->chartInfos[static_cast<size_t>(nowSelectIndex)];
  const std::optional<LastResult> last = LastResultStore::Load(slot.chartInfo->id, userId);
  if (!last || last->dateStr.empty()) return;
  // The record fills the screen the panel is drawn on.
  engine::GameObject* screen = &gameObject();
  while (screen->parent()) screen = screen->parent();
  // Made under the topmost parent, because the record fills the object it is placed under.
  engine::GameObject* made = engine::Instantiate(MoreInformationControl::kTemplateKey, screen);
  MoreInformationControl* info = made ? made->GetComponent<MoreInformationControl>() : nullptr;
  if (!info) {
    engine::Log::Error("The song panel cannot make the last game record");
    return;
  }
  // Called by the record once it is filled and visible, not when it is made, so the banner stays
  // until the record covers it.
  auto onShow = kit::Bound(*this, [](SongInfoControl& panel) {
    panel.SetLastGameRecordOpened(true);
    SongPanelHooks& hooks = SongPanelHooks::Current();
    hooks.BannerStatus(false);
    if (hooks.setPlayerBarVisible) hooks.setPlayerBarVisible(true);
  });
  // Called before the leaving still fades, so the banner is back by the time the screen is
  // uncovered.
  auto onHide = kit::Bound(*this, [](SongInfoControl& panel) {
    panel.SetLastGameRecordOpened(false);
    SongPanelHooks& hooks = SongPanelHooks::Current();
    hooks.BannerStatus(true);
    if (hooks.hidePlayerBarIfNeeded) hooks.hidePlayerBarIfNeeded();
  });
  info->ShowInformation(*last, lastLevel_, nowSelectIndex, userId, onShow, onHide);
}

void SongInfoControl::SetLastGameRecordOpened(bool opened) {
  // A repeated value is dropped, so the banner hook runs once per real change.
  if (opened == lastGameRecordOpened_) return;
  lastGameRecordOpened_ = opened;
  if (const auto& update = SongPanelHooks::Current().updateBannerStatus) update();
}

}  // namespace qylvane
