/*
 * Runs the disc selection from entry to exit. OnEntering starts the routine SceneStart, which
 * builds the entry buttons, puts the carousel on the stored disc, waits for the buttons to load
 * and for the way in to be known, then plays the matching animations. Update hands touches to the
 * carousel, and the layout it reports decides whether the buttons are moved or snapped. Forward
 * and OnBack set leave_ before they ask for the exit, so a second request is refused, and
 * entering_ tells OnExiting which of the two is under way.
 */
#include "songselect/discs/disc_select_control.h"

#include <utility>

#include "core/app/game_manager.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/scene_loader.h"
#include "menu/frame/turn_page_control.h"
#include "menu/main/main_menu_access.h"
#include "songselect/discs/disc_entries.h"
#include "songselect/scene/level_select_control.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/bound.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {

namespace {

// Kept in the runtime rather than in the screen, because the way in and the intro can be set
// before the screen exists. An empty fromMainMenu means "not known yet", and SceneStart waits on
// that.
struct DiscSelectState {
  std::optional<bool> fromMainMenu;
  std::function<void()> playIntro;
  engine::Ref<DiscSelectControl> instance;
};

DiscSelectState& State() { return engine::Runtime::Current().Get<DiscSelectState>(); }

AddressableAudioSource* MenuMusic() {
  menu::MainMenuAccess* menu = menu::MainMenuAccess::Current();
  return menu ? menu->backgroundAudioSource() : nullptr;
}

void PlaySound(const engine::Ref<AddressableAudioSource>& sound) {
  if (AddressableAudioSource* source = sound.Get()) source->Play();
}

}  // namespace

std::optional<bool> DiscSelectControl::FromMainMenu() { return State().fromMainMenu; }
void DiscSelectControl::SetFromMainMenu(std::optional<bool> value) { State().fromMainMenu = value; }
void DiscSelectControl::SetPlayIntro(std::function<void()> callback) { State().playIntro = std::move(callback); }
DiscSelectControl* DiscSelectControl::Instance() { return State().instance.Get(); }

// SceneStart registered this screen as the turn-page handler, so the registration has to end with
// it.
void DiscSelectControl::OnDestroy() { menu::TurnPageControl::UnsetOnTurnPage(*this); }

void DiscSelectControl::OnEntering() {
  State().instance = this;
  // The song selection leaves for this scene additively and lives until this one is shown.
  fromSongSelection_ = LevelSelectControl::Instance() != nullptr;
  StartRoutine(SceneStart(), kStartRoutine);
}

// Keeps discInfos_ and entryButtons_ at the same length and in the same order, because one
// carousel index is used for both.
void DiscSelectControl::BuildButtons() {
  GameManager* root = GameManager::Instance();
  std::vector<std::shared_ptr<DiscInfo>> discs;
  if (root && root->levelControl) discs = root->levelControl->GetAllDiscs(false);
  discInfos_ = DiscEntries::Build(discs);
  engine::GameObject* parent = entryButtonParent.Get();
  for (size_t i = 0; i < discInfos_.size(); ++i) {
    engine::GameObject* object = engine::Instantiate(entryButtonPrefab, parent);
    DiscEntryButtonControl* button = object ? object->GetComponent<DiscEntryButtonControl>() : nullptr;
    if (!button) {
      engine::Log::Error("DiscSelect: the entry button template '" + entryButtonPrefab + "' made no button");
      // Entries without a button are dropped: when the third of five fails, two infos and two
      // buttons remain. A failure at the first leaves none, which SceneStart treats as having no
      // disc.
      discInfos_.resize(i);
      break;
    }
    object->SetName("Entry" + std::to_string(i));
    entryButtons_.emplace_back(button);
    button->SetInfo(discInfos_[i], kit::Bound(*this, &DiscSelectControl::Forward, static_cast<int>(i)));
  }
}

engine::Routine DiscSelectControl::SceneStart() {
  if (AddressableAudioSource* music = MenuMusic()) music->VolumeTo(0.5f, 0.5f);
  // The kept main menu's turn-page buttons turn the carousel; without them the screen shows its own.
  menu::TurnPageControl::NotifySetShow(true);
  menu::TurnPageControl::SetOnTurnPage(*this, kit::Bound(*this, &DiscSelectControl::TurnPage));
  if (turnButtons) turnButtons->SetActive(menu::TurnPageControl::instance() == nullptr);
  BuildButtons();
  if (discInfos_.empty()) {
    // Nothing to show: the screen says so and only the way back is left.
    engine::Log::Error("DiscSelect: the catalogue has no visible disc");
    if (noDiscNotice) noDiscNotice->SetActive(true);
    if (turnButtons) turnButtons->SetActive(false);
    // This path returns before the usual place that clears the mark, and a mark left behind would
    // be taken by the next entry as its own.
    SetFromMainMenu(std::nullopt);
    // The exchange empties the stored callback before it is called, so it cannot run a second
    // time.
    if (std::function<void()> intro = std::exchange(State().playIntro, nullptr)) intro();
    co_return;
  }
  SaveManagement& save = SaveManagement::Current();
  const std::string firstName = discInfos_.front()->Name();
  // Without a stored name the first disc's name is used, so StartAt gets a name that is in the
  // list.
  const std::string stored = save.LoadString(SaveManagement::kSelectedDiscName, firstName).value_or(firstName);
  const DiscEntries::Start start = DiscEntries::StartAt(discInfos_, stored);
  if (start.nameToStore) save.SaveString(SaveManagement::kSelectedDiscName, *start.nameToStore);
  // From here the count is not 0 and Update starts to step the carousel, even while the waits
  // below still run.
  carousel_.Reset(static_cast<int>(discInfos_.size()), start.index);
  SnapButtons();

  // A button that has been destroyed does not hold up the wait.
  co_await engine::WaitUntil([this] {
    for (const auto& button : entryButtons_)
      if (button && !button->LoadOver()) return false;
    return true;
  });
  // Either source ends the wait: the mark set from the menu, or the song selection found alive in
  // OnEntering. With only the second, the value is empty and counts as false.
  co_await engine::WaitUntil([this] { return FromMainMenu().has_value() || fromSongSelection_; });
  const bool fromMenu = FromMainMenu().value_or(false);
  SetFromMainMenu(std::nullopt);

  if (indicator) indicator->UpdateSelectors(carousel_.movePosition(), true);
  for (const auto& button : entryButtons_)
    if (button) button->StartBGAnim();
  // Read after the waits, since the carousel may have been turned during them.
  const int target = carousel_.moveTarget();
  const int n = carousel_.count();
  if (fromMenu) {
    if (std::function<void()> intro = std::exchange(State().playIntro, nullptr)) intro();
    if (indicator) indicator->PlayEnterAnim();
    // The side is taken from the unwrapped index. With five discs and target 4, i = 5 wraps to
    // entry 0 but still counts as the right neighbour, because 5 > 4.
    for (int i = target - 1; i <= target + 1; ++i) {
      DiscEntryButtonControl* button = entryButtons_[static_cast<size_t>(DiscCarousel::Wrap(i, n))].Get();
      if (!button) continue;
      if (DiscCarousel::Wrap(i, n) == target) {
        button->PlayEnterScaleAnim();
      } else {
        button->PlayEnterMoveAnim(i > target);
      }
    }
  } else {
    if (indicator) indicator->PlayBackAnim();
    if (DiscEntryButtonControl* centred = Centred()) centred->PlayBackFromLevelSelectAnim();
  }
  started_ = true;
  if (!fromMenu) co_return;

  // The finger that opened the page, kept on the centred disc for 0.3 s, goes straight in.
  DiscEntryButtonControl* held = Centred();
  // A Ref, since the button may be destroyed between two frames of the wait.
  engine::Ref<DiscEntryButtonControl> heldRef(held);
  double h = 0;
  // Lifting the finger ends the loop with h below 0.3, and the disc is not entered. At 60 frames a
  // second the hold takes about 18 frames.
  while (heldRef && h < kHoldToEnterSeconds && heldRef->TouchOverButton()) {
    co_await engine::NextFrame();
    h += GameManager::DeltaTime();
  }
  if (h >= kHoldToEnterSeconds) {
    // Set before Forward, because OnExiting reads it to leave out the forward sound.
    noForwardSE_ = true;
    Forward(carousel_.moveTarget());
  }
}

void DiscSelectControl::Update() {
  if (carousel_.count() == 0) return;
  engine::Input& input = engine::Runtime::Current().Get<engine::Input>();
  DiscCarousel::Frame frame;
  // Only the first touch still in progress drives the carousel; with none, the frame carries no
  // finger.
  for (const engine::Touch& touch : input.Touches()) {
    if (!touch.InProgress()) continue;
    frame.finger = DiscCarousel::Finger{touch.fingerId, touch.x};
    break;
  }
  // The step is still made while the screen is leaving or blocked; only the flag tells the
  // carousel to refuse input.
  frame.refused = leave_ || TouchBlocker::Blocked();
  frame.screenWidth = static_cast<float>(input.Size().width);
  frame.parentWidth = ParentWidth();
  frame.deltaTime = GameManager::DeltaTime();
  const DiscCarousel::Outcome outcome = carousel_.Step(frame);
  if (outcome.layout == DiscCarousel::Layout::Moved) SetButtonPosition();
  if (outcome.layout == DiscCarousel::Layout::Snapped) SnapButtons();
  PlayChange(outcome.turned);
}

// Measured between two opposite corners of the buttons' parent. A missing parent, or one without
// width, falls back to the screen's width.
float DiscSelectControl::ParentWidth() const {
  if (engine::GameObject* parent = entryButtonParent.Get()) {
    const auto corners = engine::RectTransform::Of(*parent).WorldCorners();
    const float width = corners[2].x - corners[0].x;
    if (width > 0) return width;
  }
  return static_cast<float>(engine::Runtime::Current().Get<engine::Input>().Size().width);
}

void DiscSelectControl::SetButtonPosition() {
  for (size_t i = 0; i < entryButtons_.size(); ++i)
    if (DiscEntryButtonControl* button = entryButtons_[i].Get())
      button->SetPosition(carousel_.PositionOf(static_cast<int>(i)));
  if (indicator) indicator->UpdateSelectors(carousel_.movePosition(), !carousel_.onMove());
}

// Sets resting positions without regard to the distance from the centre: with four entries and
// entry 2 centred they get 1, 1, 0, 1.
void DiscSelectControl::SnapButtons() {
  const int centred = carousel_.Centred();
  for (size_t i = 0; i < entryButtons_.size(); ++i)
    if (DiscEntryButtonControl* button = entryButtons_[i].Get())
      button->SetPosition(static_cast<int>(i) == centred ? 0.0f : 1.0f);
}

// The sign gives the direction, and 0 plays nothing.
void DiscSelectControl::PlayChange(int turned) {
  if (turned > 0) PlaySound(rightChangeAudioSource);
  if (turned < 0) PlaySound(leftChangeAudioSource);
}

void DiscSelectControl::TurnPage(bool toRight) {
  // The handler is registered before the buttons are built, so a turn can arrive while there is no
  // disc.
  if (carousel_.count() == 0) return;
  carousel_.TurnPage(toRight);
  PlayChange(toRight ? 1 : -1);
}

// Takes an index outside the list: with five discs, -1 names entry 4. The empty list is answered
// first, as there is nothing to wrap into.
std::string DiscSelectControl::GetDiscShortName(int index) const {
  if (discInfos_.empty()) return {};
  return discInfos_[static_cast<size_t>(DiscCarousel::Wrap(index, static_cast<int>(discInfos_.size())))]->ShortName();
}

DiscEntryButtonControl* DiscSelectControl::Centred() const {
  if (entryButtons_.empty()) return nullptr;
  return entryButtons_[static_cast<size_t>(carousel_.Centred())].Get();
}

void DiscSelectControl::StoreSelected() {
  if (discInfos_.empty()) return;
  SaveManagement::Current().SaveString(SaveManagement::kSelectedDiscName,
                                       discInfos_[static_cast<size_t>(carousel_.Centred())]->Name());
}

void DiscSelectControl::Forward(int index) {
  if (leave_ || !carousel_.CanEnter(index, ParentWidth())) return;
  // Both flags are set before the exit is requested, because OnExiting depends on entering_. If
  // the request fails they are cleared, and the screen can be left again.
  leave_ = true;
  entering_ = true;
  StoreSelected();
  if (!ExitAdditive(kLevelSelectScene, kLeaveSeconds)) {
    leave_ = false;
    entering_ = false;
  }
}

void DiscSelectControl::OnBack() {
  if (leave_ || carousel_.Moving(ParentWidth())) return;
  leave_ = true;
  // Stored on the way back too, so that the next visit starts at the disc centred now.
  StoreSelected();
  if (menu::MainMenuAccess* menu = menu::MainMenuAccess::Current()) menu->Reactivate();
  onBack.Invoke();
  if (!ExitTo(kFakeMainMenuScene, 0, kLeaveSeconds)) leave_ = false;
}

void DiscSelectControl::OnExiting() {
  if (DiscEntryButtonControl* centred = Centred()) centred->PlayToAnotherSceneAnim();
  if (indicator) indicator->PlayExitAnim();
  // The way back ends here. Only entering a disc fades the menu music to 0, dims the bottom bar
  // and hides the turn buttons.
  if (!entering_) return;
  if (AddressableAudioSource* music = MenuMusic()) music->VolumeTo(0, 0.5f);
  BottomBar::DecreaseAlpha();
  menu::TurnPageControl::NotifySetShow(false);
  if (turnButtons) turnButtons->SetActive(false);
  if (noForwardSE_) return;
  if (AddressableAudioSource* sound = forwardAudioSource.Get()) {
    // The sound outlives the scene that is about to be unloaded.
    engine::GameObject& object = sound->gameObject();
    // Detached first, since a child would be destroyed along with its parent. The object then
    // removes itself after 2.5 s, well past the 0.71 s after which the scene goes.
    object.SetParent(nullptr);
    engine::DontDestroyOnLoad(object);
    sound->Play();
    engine::World::Current().Destroy(object, kForwardSoundSeconds);
  }
}

}  // namespace qylvane
