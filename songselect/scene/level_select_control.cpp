/*
 * Drives the song selection from entry to exit. OnEntering restores the disc, builds its grid and
 * picks one of three starts: plain, back from a play, or back from the settings. A tap reaches
 * OpenSongInfo through a callback of the grid, and PanelFor then switches the panels while the
 * grid runs the zoom. The flags EnterLevel, onPlay and onBack shut out actions that would clash
 * with a start or an exit, and closeToken_ lets a newer open or close overrule a close still
 * running. The selected song is stored before the screen is left or the disc changes, because the
 * next grid is built around it.
 */
#include "songselect/scene/level_select_control.h"
#include "songselect/level/load_failure.h"

#include <utility>

#include "core/app/game_manager.h"
#include "core/app/simple_coroutine.h"
#include "core/audio/music_category.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "gameplay/modes/normal_mode_template.h"
#include "menu/main/main_menu_access.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "songselect/events/special_event_control.h"
#include "songselect/level/level_start.h"
#include "songselect/lock/purchasable_song_control.h"
#include "songselect/results/after_play_processing.h"
#include "songselect/scene/disc_choice.h"
#include "songselect/scene/play_back_lock.h"
#include "songselect/scene/play_refusal.h"
#include "ui/kit/bound.h"
#include "ui/kit/input_lock.h"
#include "ui/kit/node.h"
#include "ui/popups/window_canvas_control.h"
#include "ui/popups/window_stack.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {

namespace {

// Holds a Ref and not a plain pointer, so the static accessors see null after the screen is
// destroyed.
struct LevelSelectState {
  engine::Ref<LevelSelectControl> instance;
};

LevelSelectState& State() { return engine::Runtime::Current().Get<LevelSelectState>(); }

std::string UserId() {
  const User* user = SessionHooks::Current().User();
  return user ? user->_id : std::string();
}

void StartEvents(EventTrigger* events) {
  if (events) events->StartEvents();
}

void DestroyObject(engine::Ref<engine::GameObject> object) {
  if (engine::GameObject* gone = object.Get()) engine::Destroy(gone);
}

}  // namespace

LevelSelectControl* LevelSelectControl::Instance() { return State().instance.Get(); }

std::string LevelSelectControl::CurrentDisc() {
  const LevelSelectControl* live = Instance();
  return live ? live->currentDisc_ : std::string();
}

std::string LevelSelectControl::CurrentSelectedSong() {
  const LevelSelectControl* live = Instance();
  return live ? live->currentSelectedSong_ : std::string();
}

void LevelSelectControl::SetCurrentDisc(std::string value) {
  if (LevelSelectControl* live = Instance()) live->currentDisc_ = std::move(value);
}

void LevelSelectControl::SetCurrentSelectedSong(std::string value) {
  if (LevelSelectControl* live = Instance()) live->currentSelectedSong_ = std::move(value);
}

bool LevelSelectControl::LastGameRecordOpened() {
  return Instance() && Instance()->songInfoControl && SongInfoControl::LastGameRecordOpened();
}

// Without a panel, or while the panel has a negative index, slot 0 is used, so callers can turn
// the result into an unsigned index.
int32_t LevelSelectControl::selectedDifficulty() const {
  const SongInfoControl* panel = songInfoControl.Get();
  return panel && panel->nowSelectIndex >= 0 ? panel->nowSelectIndex : 0;
}

void LevelSelectControl::OnEntering() {
  State().instance = this;
  // The ramp starts at its target and the filter is set directly, because Update writes the filter
  // only while the ramp is running.
  ramp_.Reset(LowpassRamp::kShown);
  MusicCategory::SetLowpass(LowpassRamp::kShown);

  GameManager* root = GameManager::Instance();
  if (root && root->levelControl) discs_ = root->levelControl->GetAllDiscs(false);
  SaveManagement& save = SaveManagement::Current();
  // The first disc's name serves as the default for a missing entry, so a first visit selects disc
  // 0 unless that disc is invisible.
  const std::string firstName = discs_.empty() || !discs_.front() ? std::string() : discs_.front()->Name();
  const std::string stored = save.LoadString(SaveManagement::kSelectedDiscName, firstName).value_or(firstName);
  const std::optional<DiscChoice::Restored> restored = DiscChoice::Restore(discs_, stored);
  if (!restored) {
    // Only noted here; OnEntered shows the message. Returning now leaves SelectedLevel null and no
    // grid, which the other methods check for.
    noDisc_ = true;
    return;
  }
  selectedDiscId = static_cast<int32_t>(restored->index);
  if (restored->nameToStore) save.SaveString(SaveManagement::kSelectedDiscName, *restored->nameToStore);
  ShowDisc();
  BuildGrid(*discs_[restored->index]);

  // A panel that was open before the play or the settings opens again once the centred tile's cover is
  // there, the grid held still under it.
  const auto reopen = [this](void (LevelSelectControl::*then)()) {
    songDetailOpened = true;
    LevelItem* tile = CentredTile();
    // With no tile there is no cover to wait for and nothing would call back, so the return step
    // runs at once.
    if (!tile) {
      (this->*then)();
      return;
    }
    levelPanelControl->BlockMove = true;
    tile->LoadOver = kit::Bound(*this, then);
  };
  InLevelControl* hand = InLevelControl::Instance();
  // A finished play comes before a return from the settings. The plain entry starts the preview
  // itself, while the two return steps start it when they run.
  if (hand && hand->controllerSet && hand->ControllerOver) {
    reopen(&LevelSelectControl::ReturnFromPlay);
  } else if (!root || !root->BackFromSettings) {
    if (previewControl && SelectedLevel) previewControl->SetPreviewSong(*SelectedLevel);
  } else {
    // Cleared as soon as it is used, otherwise the next plain entry would reopen a panel too.
    root->BackFromSettings = false;
    reopen(&LevelSelectControl::ReturnFromSettings);
  }
}

void LevelSelectControl::OnEntered() {
  if (noDisc_) TellNoDisc();
}

void LevelSelectControl::Update() {
  if (ramp_.Running()) MusicCategory::SetLowpass(ramp_.Step(GameManager::DeltaTime()));
}

void LevelSelectControl::SetLowpassCof(float target) { ramp_.SetTarget(target); }

void LevelSelectControl::ShowDisc() {
  const DiscInfo& disc = *discs_[static_cast<size_t>(selectedDiscId)];
  if (discName) discName->SetText(disc.Name());
  SetCurrentDisc(disc.Name());
}

void LevelSelectControl::BuildGrid(const DiscInfo& disc) {
  listed_ = disc.Levels();
  specialLevelInclude = DiscChoice::SpecialLevelInclude(static_cast<size_t>(selectedDiscId), disc);
  const std::string storedId = DiscChoice::StoredSongId(static_cast<size_t>(selectedDiscId), disc);
  // The first level is the fallback, and a level whose id matches the stored one replaces it in
  // the loop below. An empty disc leaves the selection null.
  SelectedLevel = listed_.empty() ? nullptr : listed_.front();
  for (const auto& level : listed_)
    if (level->id == storedId) SelectedLevel = level;
  engine::GameObject* holder = gridHolder.Get();
  if (!holder) return;
  LevelPanelControl& built = LevelPanelControl::Build(kit::Node(*holder), "Songs");
  levelPanelControl = &built;
  built.userId = UserId();
  built.difficultyClass = DifficultyClassName();
  built.zoom = GridZoom{scaleTime, targetScale, scaleCurve};
  // A grid that outlives its screen gets true here, the same answer as after a play has started.
  built.enterLevel = [screen = engine::Ref<LevelSelectControl>(this)] { return !screen || screen->EnterLevel; };
  built.openSongInfo = kit::Bound(*this, &LevelSelectControl::OpenSongInfo);
  // Both the grid and SelectedLevel work from storedId, so the song the grid is centred on and the
  // selected one agree when the id is in the list.
  centredIndex_ = built.InitSongs(listed_, storedId, specialLevelInclude);
  if (SpecialEventControl* events = SpecialEventControl::Instance()) events->SongListShow(disc.Name(), *this);
}

LevelItem* LevelSelectControl::CentredTile() const {
  const LevelPanelControl* shown = levelPanelControl.Get();
  // The cast also catches a negative index: -1 becomes a huge unsigned number and fails the size
  // check.
  if (!shown || static_cast<size_t>(centredIndex_) >= shown->LevelItems().size()) return nullptr;
  return shown->LevelItems()[static_cast<size_t>(centredIndex_)].Get();
}

std::string LevelSelectControl::DifficultyClassName() const {
  // The panel's remembered class once it has read it; before, the stored one.
  if (const SongInfoControl* panel = songInfoControl.Get(); panel && !panel->LastDifficultyClassName().empty()) {
    return panel->LastDifficultyClassName();
  }
  return SaveManagement::Current().LoadString(SaveManagement::kLastDifficultyClassName, "EZ").value_or("EZ");
}

void LevelSelectControl::RefreshLevelItemProgressDisplay() {
  LevelPanelControl* shown = levelPanelControl.Get();
  if (!shown) return;
  shown->difficultyClass = DifficultyClassName();
  for (const auto& tile : shown->LevelItems())
    if (tile) tile->RefreshProgressDisplay(shown->difficultyClass);
}

bool LevelSelectControl::TrackUnlocked(const Level& level) const {
  return PaymentService::TrackUnlocked("track." + level.id);
}

void LevelSelectControl::OpenSongInfo(bool unlocked, LevelItem& tile, std::shared_ptr<const engine::Sprite>) {
  if (!tile.level || EnterLevel || onBack) return;
  // Tapping the song that is already selected leaves its preview playing; only a different song
  // restarts it.
  if (!SelectedLevel || SelectedLevel->id != tile.level->id) {
    SelectedLevel = tile.level;
    if (previewControl) previewControl->SetPreviewSong(*SelectedLevel);
  }
  SetCurrentSelectedSong(SelectedLevel->id);
  songDetailOpened = true;
  tile.HideNewSongDotHint();
  UnlockInfoOpened = !unlocked;
  // Set before PanelFor, because the locked panel asks TileOf for its tile and then gets the
  // tapped one without a search.
  tappedTile_ = &tile;
  openPanel_ = PanelFor(SelectedLevel.get(), unlocked);
  // A close may still be zooming out. Cancelling its token makes CloseRoutine stop before it hides
  // the panel that was just opened.
  if (closeToken_) closeToken_->cancelled = true;
  if (LevelPanelControl* shown = levelPanelControl.Get()) {
    // The routine runs on the grid and not on this screen, so StartCloseInfo has to stop the
    // handle on the grid as well.
    openRoutine_ = shown->StartRoutine(shown->OpenSongInfo(openPanel_), "OpenSongInfo");
  }
}

void LevelSelectControl::StartCloseInfo() {
  // Once a play has started the panel is left to PlayRoutine, which puts it away under the cut-in.
  if (EnterLevel) return;
  songDetailOpened = false;
  if (SongInfoControl* panel = songInfoControl.Get()) panel->playIconState = 1;
  SetCurrentSelectedSong("");
  LevelPanelControl* shown = levelPanelControl.Get();
  if (shown) {
    shown->ResetMoveStatus();
    shown->StopRoutine(openRoutine_);
  }
  // A second close overrules the first: the old token is cancelled and a new one made, so only the
  // latest close reaches the clean-up in CloseRoutine.
  if (closeToken_) closeToken_->cancelled = true;
  closeToken_ = std::make_shared<ZoomCancellation>();
  StartRoutine(CloseRoutine(openPanel_, closeToken_), "CloseSongInfo");
}

// Panel and token are passed by value because openPanel_ and closeToken_ can be replaced while the
// routine waits for the zoom. Each close thus checks its own token.
engine::Routine LevelSelectControl::CloseRoutine(engine::Ref<engine::GameObject> panel,
                                                 std::shared_ptr<ZoomCancellation> token) {
  if (LevelPanelControl* shown = levelPanelControl.Get()) {
    const engine::RoutineHandle zoom = shown->StartRoutine(shown->CloseSongInfo(panel, token), "CloseSongInfo");
    co_await zoom;
  }
  // An open that came in meanwhile keeps its panel.
  if (token->cancelled) co_return;
  // The holders are switched off only after the zoom has ended; doing it earlier would make the
  // panel vanish in the middle of its movement.
  PanelFor(nullptr, false);
  UnlockInfoOpened = false;
  openPanel_ = nullptr;
  closeToken_.reset();
  CheckLocks();
}

void LevelSelectControl::CheckLocks() {
  const LevelPanelControl* shown = levelPanelControl.Get();
  if (!shown) return;
  for (const auto& tile : shown->LevelItems()) {
    if (!tile || !tile->purchasable) continue;
    if (auto* lock = tile->gameObject().GetComponentInChildren<PurchasableSongControl>(true))
      lock->CheckIfAlreadyUnlocked();
  }
}

LevelItem* LevelSelectControl::TileOf(const Level& level) const {
  if (LevelItem* tapped = tappedTile_.Get(); tapped && tapped->level && tapped->level->id == level.id) return tapped;
  const LevelPanelControl* shown = levelPanelControl.Get();
  if (!shown) return nullptr;
  for (const auto& tile : shown->LevelItems())
    if (tile && tile->level && tile->level->id == level.id) return tile.Get();
  return nullptr;
}

// The holder is what gets switched on and off, but the panel inside it is what is returned. Each
// branch puts the other holder away first, so the two panels do not show together.
engine::Ref<engine::GameObject> LevelSelectControl::PanelFor(const Level* level, bool unlocked) {
  if (!level) {
    if (songPanel) songPanel->SetActive(false);
    if (lockedPanel) lockedPanel->SetActive(false);
    return nullptr;
  }
  if (unlocked) {
    ShowSongPanel(*level);
    return songInfoPanel;
  }
  ShowLockedPanel(*level);
  return unlockSongInfoPanel;
}

void LevelSelectControl::ShowSongPanel(const Level& level) {
  if (lockedPanel) lockedPanel->SetActive(false);
  if (!songPanel) return;
  songPanel->SetActive(true);
  SongInfoControl* panel = songInfoControl.Get();
  if (!panel) return;
  // The panel keeps the level it shows: the list's own.
  std::shared_ptr<Level> shown = SelectedLevel && SelectedLevel->id == level.id ? SelectedLevel : nullptr;
  for (const auto& listed : listed_)
    if (!shown && listed && listed->id == level.id) shown = listed;
  // SetData takes a shared pointer while this method has only a reference, so the owner is looked
  // up by id, first in SelectedLevel and then in the list.
  if (!shown) return;
  panel->loadingFill = -1;
  panel->SetData(shown, false, true);
}

void LevelSelectControl::ShowLockedPanel(const Level& level) {
  if (songPanel) songPanel->SetActive(false);
  if (!lockedPanel) return;
  lockedPanel->SetActive(true);
  UnlockSongInfoControl* locked = unlockSongInfoControl.Get();
  LevelItem* tile = TileOf(level);
  if (!locked || !tile) return;
  locked->host.closeInfo = kit::Bound(*this, &LevelSelectControl::StartCloseInfo);
  locked->host.setLowpass = kit::Bound(*this, &LevelSelectControl::SetLowpassCof);
  // The closures hold a Ref to the preview, so they answer null or an empty text once it has been
  // destroyed.
  locked->host.preview.source = [preview = previewControl]() -> AddressableAudioSource* {
    return preview ? preview->nowAudioSource.Get() : nullptr;
  };
  locked->host.preview.timeString = [preview = previewControl] {
    return preview ? preview->GetTimeString() : std::string();
  };
  locked->SetData(*tile, false);
}

void LevelSelectControl::StoreSelectedSong() {
  if (SelectedLevel && !discs_.empty()) DiscChoice::StoreSongId(static_cast<size_t>(selectedDiscId), SelectedLevel->id);
}

void LevelSelectControl::ShowOpenedAtOnce(bool unlocked) {
  openPanel_ = PanelFor(SelectedLevel.get(), unlocked);
  if (engine::GameObject* panel = openPanel_.Get()) {
    engine::RectTransform& rect = engine::RectTransform::Of(*panel);
    // Places the panel at its anchor in full size, with the grid at targetScale (1.6 by default),
    // so that a later close has an open state to zoom back from.
    rect.SetAnchoredPosition({});
    rect.SetLocalScale({1, 1, 1});
  }
  if (LevelPanelControl* shown = levelPanelControl.Get()) shown->SetScale(targetScale);
}

void LevelSelectControl::ReturnFromPlay() {
  // The play took one back-lock count that nothing on its way through the level gives back.
  PlayBackLock::Current().GiveBack();
  const InsideLevelResult result = InLevelControl::Instance()->ControllerOver();
  if (SelectedLevel) {
    ShowOpenedAtOnce(true);
    UnlockInfoOpened = false;
    if (previewControl) previewControl->SetPreviewSong(*SelectedLevel);
    SetCurrentSelectedSong(SelectedLevel->id);
  }

  // Without a presenter this stays as constructed, and the result is still handed to the
  // processing. The same holds when no song is selected.
  AfterPlayProcessing::Presentation presentation;
  if (AfterPlayPresentation* show = afterPlay.Get()) presentation = show->Callbacks();
  AfterPlayProcessing::Process(result, std::move(presentation));
}

void LevelSelectControl::ReturnFromSettings() {
  GameManager* root = GameManager::Instance();
  UnlockInfoOpened = root && root->BackFromSettingsShowUnlockInfo;
  if (SelectedLevel) {
    // The flag saved by OpenSettings tells which panel was open: true brings back the locked
    // panel, hence the negation.
    ShowOpenedAtOnce(!UnlockInfoOpened);
    if (previewControl) previewControl->SetPreviewSong(*SelectedLevel);
    SetCurrentSelectedSong(SelectedLevel->id);
  }
  ToastControl::SetAllowShowToast(true);
  if (menu::MainMenuAccess* menu = menu::MainMenuAccess::Current()) StartEvents(menu->uiAppear());
}

void LevelSelectControl::PlayLevel() {
  if (!SelectedLevel) return;
  // -1 stands for no preview to measure; the check receives it in place of a length.
  const float clipLength = previewControl ? previewControl->ClipLength() : -1.0f;
  if (PlayRefusalCheck::Check(onPlay, clipLength, TrackUnlocked(*SelectedLevel)) != PlayRefusal::None) return;
  // Set before anything else happens, since from here on ChangeDisc, OpenSettings and Leave refuse
  // to run.
  onPlay = true;
  const Level& level = *SelectedLevel;
  if (cutInSongName) cutInSongName->SetText(level.musicInfo ? level.musicInfo->musicName : level.id);
  if (cutInArtist) cutInArtist->SetText(level.musicInfo ? level.musicInfo->artist : std::string());
  const engine::Color colour = level.musicInfo ? level.musicInfo->themeUiColor : engine::Color::White();
  for (const auto& graphic : cutInColor) {
    if (graphic) graphic->SetColor(colour);
  }
  if (cutInIllustrator) {
    const std::string artist = level.illustrationInfo ? level.illustrationInfo->artist : std::string();
    cutInIllustrator->SetText(MultiLanguageService::FormatLocaleText("levelLoading.illustratorPrompt", {artist}));
  }
  // A song can have fewer charts than the selected slot: with 3 charts, slot 3 leaves the designer
  // text unchanged.
  if (cutInChartDesigner && static_cast<size_t>(selectedDifficulty()) < level.chartInfos.size()) {
    const std::string designer = level.chartInfos[static_cast<size_t>(selectedDifficulty())]->chartInfo->designer;
    cutInChartDesigner->SetText(MultiLanguageService::FormatLocaleText("levelLoading.levelDesignerPrompt", {designer}));
  }
  if (previewControl) previewControl->StopPreviewSong();
  // Coming back from the level builds a new grid from the stored id, so the played song must be
  // stored before the scene changes.
  StoreSelectedSong();
  // Pairs with the GiveBack in ReturnFromPlay.
  PlayBackLock::Current().Take();
  ToastControl::SetAllowShowToast(false);
  EnterLevel = true;
  StartRoutine(PlayRoutine(), "Play");
}

engine::Routine LevelSelectControl::PlayRoutine() {
  co_await engine::NextFrame();
  if (engine::GameObject* shown = cutIn.Get()) {
    shown->SetActive(true);
    // The cut-in has to survive the scene change, as it still covers the screen while the level
    // takes over.
    if (SceneManager* scenes = GameManager::CurrentSceneManager()) scenes->DontDestroyBeforeCutIn(*shown);
  }
  if (SongInfoControl* panel = songInfoControl.Get()) {
    // Stopping the refresh also cuts a level-over presentation short.
    panel->StopRefreshBestAnim();
    panel->playIconState = 1;
  }
  PanelFor(nullptr, false);
  co_await engine::WaitSeconds(kCutInSeconds);

  engine::GameObject* made = engine::Instantiate(NormalModeTemplate::kKey);
  // The Ref is null both when the template cannot be made and when it lacks the component, so one
  // check covers the two cases.
  engine::Ref<InLevelController> controller(made ? made->GetComponent<NormalModeInLevelController>() : nullptr);
  if (!controller) {
    engine::Log::Error("The song selection cannot make the normal-mode controller");
    OnLoadFailed(false);
    co_return;
  }
  // Reset before the load starts, because OnLoadFailed sets it while the load is awaited; a reset
  // afterwards would wipe out the failure.
  loadFailed_ = false;
  engine::Routine load = LevelStart::LoadLevel(SelectedLevel, selectedDifficulty(), controller,
                                               kit::Bound(*this, &LevelSelectControl::OnLoadFailed));
  co_await std::move(load);
  if (loadFailed_) co_return;

  // The main camera and particles go off only after a successful load, so a failed one leaves the
  // menu's picture in place.
  if (GameManager* root = GameManager::Instance()) {
    if (engine::Camera* camera = root->mainCamera.Get()) camera->gameObject().SetActive(false);
    if (engine::GameObject* particles = root->mainParticle.Get()) particles->SetActive(false);
  }
  if (menu::MainMenuAccess* menu = menu::MainMenuAccess::Current()) StartEvents(menu->uiDisappearFast());
  SceneManager* scenes = GameManager::CurrentSceneManager();
  if (!scenes || !scenes->StartNextScene(kLevelScene, kLevelTransition)) {
    engine::Log::Error("The song selection could not switch to the level");
  }
}

// Marks the failure for PlayRoutine, which then stops before the scene switch. A refusal by the
// server only takes the cut-in away; other failures hand the cut-in to the path that leads to the
// first scene.
void LevelSelectControl::OnLoadFailed(bool refusedByServer) {
  loadFailed_ = true;
  if (refusedByServer) {
    StartRoutine(CutInRemoval(true), "CutInRemoval");
    return;
  }
  ShowLoadFailureThenFirstScene(cutIn);
}

engine::Routine LevelSelectControl::CutInRemoval(bool) {
  // The wait below ends at once when no window is open, so a message that appears within these 0.2
  // s is still waited for.
  engine::Routine delay = SimpleCoroutine::Delay(0.2, [] {});
  co_await std::move(delay);
  engine::WaitUntil closed([] { return !WindowStack::Current().HasActiveWindow(); });
  co_await closed;
  co_await engine::NextFrame();
  DestroyObject(cutIn);
}

void LevelSelectControl::ChangeDisc(bool forward) {
  if (onPlay || onBack || discs_.empty()) return;
  StartRoutine(ChangeDiscRoutine(forward), "ChangeDisc");
}

engine::Routine LevelSelectControl::ChangeDiscRoutine(bool forward) {
  // A local of the routine, so it lives through both waits and ends with whichever return is
  // taken.
  kit::InputLock lock = kit::InputLock::Take();
  // Must come before selectedDiscId changes, since the song is stored under that index and would
  // otherwise land on the new disc.
  StoreSelectedSong();
  if (SpecialEventControl* events = SpecialEventControl::Instance()) {
    events->SongListHide(discs_[static_cast<size_t>(selectedDiscId)]->Name());
  }
  if (LevelPanelControl* old = levelPanelControl.Get()) {
    old->HideSongs();
    // The old grid is destroyed after 0.8 s, but the new one is built after about 0.35 s, so for a
    // while both are under the holder.
    SimpleCoroutine::SimpleDelay(*this, kGridDropSeconds,
                                 [gone = engine::Ref<engine::GameObject>(&old->gameObject())] { DestroyObject(gone); });
  }
  // Dropped at once, so calls made before the new grid exists find none instead of the outgoing
  // one.
  levelPanelControl = nullptr;
  engine::Routine hide = SimpleCoroutine::Delay(kDiscHideSeconds, [] {});
  co_await std::move(hide);
  // With a single visible disc the walk comes round to the same index, and that disc's grid is
  // built afresh.
  const std::optional<size_t> next = DiscChoice::Step(discs_, static_cast<size_t>(selectedDiscId), forward);
  if (!next) {
    noDisc_ = true;
    TellNoDisc();
    co_return;
  }
  selectedDiscId = static_cast<int32_t>(*next);
  ShowDisc();
  SaveManagement::Current().SaveString(SaveManagement::kSelectedDiscName, discs_[*next]->Name());
  BuildGrid(*discs_[*next]);
  if (previewControl && SelectedLevel) previewControl->SetPreviewSong(*SelectedLevel);
  engine::Routine show = SimpleCoroutine::Delay(kDiscShowSeconds, [] {});
  co_await std::move(show);
}

void LevelSelectControl::OpenSettings() {
  if (onPlay || onBack) return;
  StoreSelectedSong();
  GameManager* root = GameManager::Instance();
  const bool panelOpen = songDetailOpened;
  if (root && panelOpen) {
    // Set only for an open panel, so a visit to the settings from the bare grid comes back through
    // the plain entry. The flag is written before the exit and taken back if the exit is refused.
    root->BackFromSettings = true;
    root->BackFromSettingsShowUnlockInfo = UnlockInfoOpened;
  }
  if (!ExitAdditive(kSettingsScene, kSettingsSeconds)) {
    if (root && panelOpen) root->BackFromSettings = false;
    return;
  }
  if (previewControl) previewControl->StopPreviewSong();
}

void LevelSelectControl::Leave() {
  if (onBack || onPlay) return;
  // Set before the exit is asked for, so that a second call returns early, and undone below if the
  // exit is refused, which keeps the screen usable.
  onBack = true;
  // A panel that never opened has read no choice to store.
  if (SongInfoControl* panel = songInfoControl.Get(); panel && !panel->LastDifficultyClassName().empty()) {
    panel->SaveSelectedDifficulty();
  }
  StoreSelectedSong();
  if (!ExitAdditive(kDiscSelectScene, kLeaveSeconds)) {
    onBack = false;
    return;
  }
  if (LevelPanelControl* shown = levelPanelControl.Get()) shown->Hide();
  if (previewControl) previewControl->StopPreviewSong();
  SetCurrentDisc("");
}

// Back takes two steps when a panel is open: the first press closes it, and the next one leaves
// the screen.
void LevelSelectControl::OnBack() {
  if (songDetailOpened) {
    StartCloseInfo();
  } else {
    Leave();
  }
}

void LevelSelectControl::TellNoDisc() {
  WindowCanvasControl* popups = WindowCanvasControl::Instance();
  // Without a popup canvas nobody could confirm the message, so the screen leaves directly;
  // otherwise leaving is left to the popup's callback.
  if (!popups) {
    Leave();
    return;
  }
  popups->LocalizedPopupWindow("system.hint", "levelSelect.noVisibleDisc",
                               kit::Bound(*this, [](LevelSelectControl& screen) { screen.Leave(); }), 0);
}

}  // namespace qylvane
