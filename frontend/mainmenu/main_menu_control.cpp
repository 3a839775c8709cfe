/*
 * Runs the swipeable main menu. Each frame feeds touches to the carousel, advances its glide and
 * places the buttons, background and indicator from its position, so carousel_ is the one source
 * of where the menu stands. Positions are integers that may be negative and are mapped to pages by
 * the carousel; controls_ holds the pooled views standing at some of them. A click passes the
 * refusal rules and an optional entry check before the scene switch starts. StartUp has to size
 * the carousel before views are placed or pages hidden.
 */
#include "frontend/mainmenu/main_menu_control.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "cards/bar/player_bar_control.h"
#include "cards/mail/mail_button_control.h"
#include "core/app/game_manager.h"
#include "core/catalogue/level_control.h"
#include "core/maths/get_ease.h"
#include "core/save/save_management.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/object_pools.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "menu/banners/banner_control.h"
#include "menu/carousel/page_rules.h"
#include "menu/frame/turn_page_control.h"
#include "menu/main/op_lock.h"
#include "menu/pages/shop_hint_rule.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/session/session_hooks.h"
#include "songselect/challenge/challenge_control.h"
#include "ui/atoms/main_menu_theme.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/bound.h"
#include "ui/kit/input_lock.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

namespace {

struct MenuState {
  engine::Ref<MainMenuControl> instance;
};

MenuState& State() { return engine::Runtime::Current().Get<MenuState>(); }

const User* CurrentUser() { return SessionHooks::Current().User(); }

}  // namespace

MainMenuControl* MainMenuControl::Instance() {
  // Uses the lookups that may return null, so it can be called without a runtime or before a menu
  // has registered.
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  MenuState* state = runtime ? runtime->Find<MenuState>() : nullptr;
  return state ? state->instance.Get() : nullptr;
}

void MainMenuControl::Awake() {
  State().instance = this;
  menu::MainMenuAccess::Install(*this, *this);
  // The challenge screen shows the newcomers' gated pages again once its final level is passed.
  ChallengeControl::InstallPageButtonHidden([self = engine::Ref<MainMenuControl>(this)](int32_t page, bool hidden) {
    if (self) self->SetMainPageButtonHidden(page, hidden);
  });
}

// These services can outlive the menu, so the callbacks that lead back to it are taken out here.
void MainMenuControl::OnDestroy() {
  menu::MainMenuAccess::Uninstall(*this);
  menu::TurnPageControl::UnsetOnTurnPage(*this);
  MainMenuTheme::Current().setThemeColor = nullptr;
}

void MainMenuControl::Start() {
  kit::Screen::Start();
  // The menu is kept over scene loads, and its set-up must not run twice.
  if (!started_) StartUp();
}

void MainMenuControl::OnEnable() {
  kit::Screen::OnEnable();
  // Runs again whenever a page screen re-activates the menu: undoes the false that entering a page
  // left behind and forgets the finger that held a button.
  working_ = true;
  holdingOutFingerId_ = -1;
  UpdateHintDot();
  menu::TurnPageControl::SetOnTurnPage(*this, kit::Bound(*this, &MainMenuControl::TurnPage));
  // Called after working_ has changed, the same order as at the page entry below.
  menu::BannerControl::UpdateBannerStatus();
}

void MainMenuControl::OnDisable() { kit::Screen::OnDisable(); }

void MainMenuControl::Reactivate() {
  // Both are switched on because HideForPage turns off the object, while the component has a
  // switch of its own.
  gameObject().SetActive(true);
  SetEnabled(true);
}

void MainMenuControl::StartUp() {
  started_ = true;
  GameManager* root = GameManager::Instance();
  if (SceneManager* scenes = GameManager::CurrentSceneManager()) scenes->DontDestroyOnLoadScene(gameObject());
  if (root && backgroundParticleControl) root->mainParticle = &backgroundParticleControl->gameObject();
  MainMenuTheme::Current().setThemeColor = kit::Bound(*this, &MainMenuControl::SetThemeColor);

  carousel_ = menu::Carousel(static_cast<int>(mainPageButtons.size()));
  const User* user = CurrentUser();
  bool gated = false;
  // More than two pages are required because gated players start on page index 2.
  if (user && mainPageButtons.size() > 2 &&
      menu::PageRules::FirstPagesHidden(user->userBatch, user->challengeProgress)) {
    // The position moves first: hiding the current page is refused, so the gated pages must not be
    // current when they are hidden.
    carousel_.targetValue = 2;
    carousel_.nowPage = 2;
    for (int page : menu::PageRules::kGatedPages) SetMainPageButtonHidden(page, true);
    gated = true;
  }
  // Set at once, without a fade. An empty carousel has no centred page to index.
  if (carousel_.n() > 0) SetThemeColor(mainPageButtons[carousel_.CentredPage()].mainColor);

  // The key contains the user id, so nothing is counted or stored without a user.
  if (user) SaveManagement::Current().SaveInt(SaveManagement::NewSongCountKey(user->_id), CountNewSongs());

  if (mainPageIndicator) {
    std::vector<std::string> pictures;
    for (const menu::MainPageButton& page : mainPageButtons) pictures.push_back(page.image);
    mainPageIndicator->Bind(carousel_, pictures, [self = engine::Ref<MainMenuControl>(this)](int index, bool left) {
      if (!self) return;
      // The indicator counts with the carousel's offset included, so it is subtracted here and
      // added in SetPos. With an offset of 2, index 3 is position 1.
      self->StartLerpPage(index - self->carousel_.buttonOffset);
      self->PlayTurnSound(left ? menu::Carousel::Sound::Left : menu::Carousel::Sound::Right);
    });
  }
  // The first views are the start position and one neighbour on each side: 1, 2, 3 around 2 for
  // gated players, otherwise -1, 0, 1 around 0.
  if (gated) {
    SetMainPageButtons({1, 2, 3});
  } else {
    SetMainPageButtons({-1, 0, 1});
  }
  if (root) {
    // The shop loop runs on the game manager, so it goes on while the menu is inactive. An earlier
    // loop is stopped first, or a second menu would leave two of them running.
    root->StopRoutine(kShopRoutine);
    root->StartRoutine(CheckShopHintDot(), kShopRoutine);
  }
  SetPos();
}

int MainMenuControl::CountNewSongs() {
  GameManager* root = GameManager::Instance();
  LevelControl* levels = root ? root->levelControl.Get() : nullptr;
  if (!levels) return 0;
  int count = 0;
  for (const auto& disc : levels->GetAllDiscs(false)) {
    // Empty entries and invisible discs are passed over, so new levels on a disc the player cannot
    // see do not add to the count.
    if (!disc || disc->Invisible()) continue;
    for (const auto& level : disc->Levels())
      if (level && level->CheckIfNewLevel()) ++count;
  }
  return count;
}

bool MainMenuControl::AcquireOpLock() { return menu::OpLock::MainMenu().Acquire(); }

// Looks at the top-most graphic only, so a button covered by a window or another element is not
// found.
menu::MainPageButtonControl* MainMenuControl::PageButtonAt(engine::Vector2 point) {
  const engine::Graphic* hit = engine::Runtime::Current().Get<engine::CanvasSystem>().Raycast(point);
  for (engine::GameObject* at = hit ? &hit->gameObject() : nullptr; at; at = at->parent())
    if (auto* view = at->GetComponent<menu::MainPageButtonControl>()) return view;
  return nullptr;
}

bool MainMenuControl::IndicatorItemAt(engine::Vector2 point) {
  const engine::Graphic* hit = engine::Runtime::Current().Get<engine::CanvasSystem>().Raycast(point);
  for (engine::GameObject* at = hit ? &hit->gameObject() : nullptr; at; at = at->parent())
    if (at->GetComponent<menu::MainPageIndicatorItem>()) return true;
  return false;
}

void MainMenuControl::Update() {
  // Input comes first, so the glide and the placement below already use this frame's touch.
  HandleInput();
  carousel_.Glide(GameManager::DeltaTime());
  SetPos();
  const bool onStart = OnStartPage();
  // OnStartPage is false while moving is not allowed, so that state needs its own term to keep the
  // bar visible.
  PlayerBarControl::SetVisible(!allowMove_ || onStart);
  // The open own card lies over the menu; the mail button shares the menu's layer and would stand and
  // take taps on top of it.
  const PlayerBarControl* bar = PlayerBarControl::controller();
  MailButtonControl::SetButtonStatus(onStart && !(bar && bar->isQylcardShown()));
}

// Works in two phases: with no finger tracked it looks for one to adopt, then it feeds that finger
// to the carousel until it is lost. A newly adopted finger goes through both in the same frame.
void MainMenuControl::HandleInput() {
  engine::Runtime& runtime = engine::Runtime::Current();
  const engine::Input& input = runtime.Get<engine::Input>();
  const engine::ScreenSize screen = input.Size();
  if (screen.width <= 0 || screen.height <= 0) return;
  const auto w = static_cast<float>(screen.width);
  const auto h = static_cast<float>(screen.height);
  const float a = menu::Carousel::Aspect(w, h);

  if (carousel_.fingerId < 0) {
    // Keeps a new finger from being adopted; one already tracked is ended further down.
    if (TouchBlocker::Blocked()) return;
    const engine::Touch* first = nullptr;
    // The first touch in progress is the candidate, and further fingers are ignored while it is
    // tracked.
    for (const engine::Touch& touch : input.Touches()) {
      if (touch.InProgress()) {
        first = &touch;
        break;
      }
    }
    if (!first) return;
    // What the finger pressed: nothing of the UI, a page button view or an indicator item.
    const engine::Vector2 at{first->x, first->y};
    const bool overUi = runtime.Get<engine::CanvasSystem>().Raycast(at) != nullptr;
    const bool onPageButton = PageButtonAt(at) != nullptr;
    // A press on other UI belongs to that UI. The bare background, a page button or an indicator
    // item may start a swipe.
    if (overUi && !onPageButton && !IndicatorItemAt(at)) return;
    carousel_.Track(first->fingerId, menu::Carousel::TouchPos(first->x, w, h), onPageButton);
  }

  const engine::Touch* tracked = nullptr;
  // Looked up again by id, since a pointer into the touch list is good for this frame only.
  for (const engine::Touch& touch : input.Touches()) {
    if (touch.fingerId == carousel_.fingerId && touch.InProgress()) {
      tracked = &touch;
      break;
    }
  }
  // A lifted finger, a blocker and a ban on moving all end the touch the same way, so a
  // half-finished drag still glides to a page.
  if (TouchBlocker::Blocked() || !allowMove_ || !tracked) {
    EndTouch();
    return;
  }
  // The raycast is needed only while a hold is being timed.
  menu::MainPageButtonControl* under = carousel_.holdingTime > 0 ? PageButtonAt({tracked->x, tracked->y}) : nullptr;
  const menu::Carousel::Step step =
      carousel_.Move(menu::Carousel::TouchPos(tracked->x, w, h), a, GameManager::DeltaTime(), under != nullptr);
  // The finger takes over from a running glide, so its colour fade stops where it is; the next
  // glide starts a new one.
  if (step == menu::Carousel::Step::DragStarted) StopRoutine(kColourRoutine);
  if (step == menu::Carousel::Step::HoldFired && under && under->button) {
    // Stored before the click runs, so that whatever the click reaches can already ask which
    // finger is holding.
    holdingOutFingerId_ = carousel_.fingerId;
    under->button->onClick().Invoke();
  }
}

void MainMenuControl::EndTouch() {
  bool dragEnded = false;
  const menu::Carousel::Release release = carousel_.Lose(&dragEnded);
  // The finger was let go without a drag, as after a tap: no sound and no glide.
  if (!dragEnded) return;
  PlayTurnSound(release.sound);
  StartLerpPage(release.page);
}

void MainMenuControl::PlayTurnSound(menu::Carousel::Sound sound) {
  // A sound that is neither left nor right selects no source and stays silent.
  AddressableAudioSource* source = sound == menu::Carousel::Sound::Left    ? leftChangeAudioSource.Get()
                                   : sound == menu::Carousel::Sound::Right ? rightChangeAudioSource.Get()
                                                                           : nullptr;
  if (source) source->Play();
}

void MainMenuControl::SetPos() {
  if (buttonParent) {
    // The strip is one parent width wide and moves by anchors: at nowPage 0.25 it spans -0.25 to
    // 0.75, a quarter of the width to the left.
    buttonParent->SetAnchorMin({-carousel_.nowPage, 0.5f});
    buttonParent->SetAnchorMax({1 - carousel_.nowPage, 0.5f});
  }
  if (backgroundParticleControl) backgroundParticleControl->SetPos(carousel_.nowPage);
  if (mainPageIndicator) {
    mainPageIndicator->UpdateSelectors(carousel_.nowPage + static_cast<float>(carousel_.buttonOffset),
                                       !carousel_.isMoving);
  }
  menu::BannerControl::UpdateBannerMove();
}

bool MainMenuControl::OnStartPage() const {
  // The empty carousel is ruled out before the page list is indexed.
  if (!allowMove_ || carousel_.isMoving || carousel_.n() == 0) return false;
  return mainPageButtons[carousel_.CentredPage()].targetScene == kStartTarget;
}

void MainMenuControl::StartLerpPage(int position) {
  const int c = carousel_.Centre();
  // Views are put at every position of the span before the glide starts, so no gap scrolls past.
  // When the target is already the centre, the present views are enough.
  if (position != c) {
    const menu::Carousel::Span span = menu::Carousel::GlideSpan(c, position);
    std::vector<int> positions;
    for (int p = span.from; p <= span.to; ++p) positions.push_back(p);
    SetMainPageButtons(std::move(positions));
  }
  carousel_.StartLerp(position);
  // Two fades at once would both write the colour in each frame.
  StopRoutine(kColourRoutine);
  if (carousel_.n() > 0) {
    StartRoutine(ChangeBackgroundColor(mainPageButtons[carousel_.ShownAt(position)].mainColor, kColourSeconds),
                 kColourRoutine);
  }
}

engine::Routine MainMenuControl::ChangeBackgroundColor(engine::Color target, float duration) {
  // Sets the colour at once when there is nothing to fade from, and keeps the division by the
  // duration away from zero.
  if (duration < 0.0001f || !backgroundParticleControl) {
    SetThemeColor(target);
    co_return;
  }
  // Starts from the colour now shown, so a fade that was cut short continues without a jump.
  const engine::Color start = backgroundParticleControl->Color();
  float t = 0;
  // The first pass adds no time, so the fade starts at progress 0. With 0.5 s frames and a
  // duration of 0.8, t is 0, 0.5 and 1.0, and the last pass leaves without waiting another frame.
  for (bool first = true; t < duration; first = false) {
    if (!first) t += GameManager::DeltaTime();
    const float k = engine::Clamp01(InLevel::GetEase::GetEaseWithProgress(t / duration, 5));
    SetThemeColor({start.r + (target.r - start.r) * k, start.g + (target.g - start.g) * k,
                   start.b + (target.b - start.b) * k, start.a + (target.a - start.a) * k});
    if (t >= duration) break;
    co_await engine::NextFrame();
  }
  // Ends on the exact target, whatever the easing gave for the last step.
  SetThemeColor(target);
}

void MainMenuControl::SetThemeColor(engine::Color color) {
  if (backgroundParticleControl) backgroundParticleControl->SetColor(color);
  if (BottomBar* bar = BottomBar::instance()) bar->SetColor(color);
  if (mainPageIndicator) mainPageIndicator->SetColor(color);
}

void MainMenuControl::TurnPage(bool toRight) {
  const int c = carousel_.Centre();
  // The position is not wrapped here: one past the last page is a valid target, and the carousel
  // finds the page it shows.
  StartLerpPage(toRight ? c + 1 : c - 1);
  PlayTurnSound(toRight ? menu::Carousel::Sound::Right : menu::Carousel::Sound::Left);
}

// Reuses the views already in place. Each kept view strikes its position off the list, so what
// remains is what must be created. With views at -1, 0, 1 and a request for 0, 1, 2, the view at
// -1 goes back to the pool, 0 and 1 stay and only 2 is new.
void MainMenuControl::SetMainPageButtons(std::vector<int> positions) {
  std::vector<engine::Ref<menu::MainPageButtonControl>> kept;
  for (const auto& view : controls_) {
    if (!view) continue;
    auto it = std::find(positions.begin(), positions.end(), view->pageIndex);
    if (it != positions.end()) {
      positions.erase(it);
      view->SetPos(view->pageIndex);
      kept.push_back(view);
    } else {
      view->ReturnToPool();
    }
  }
  controls_ = std::move(kept);
  // Comes after the clean-up, so views no longer wanted are returned even when no new ones can be
  // made.
  if (carousel_.n() == 0 || !buttonParent) return;
  for (int position : positions) {
    engine::GameObject* item =
        engine::ObjectPools::Current().Get(menu::MainPageButtonControl::kPool, &buttonParent->gameObject());
    auto* view = item ? item->GetComponent<menu::MainPageButtonControl>() : nullptr;
    if (!view) continue;
    view->SetPos(position);
    engine::RectTransform::Of(*item).SetAnchoredPosition({0, 0});
    controls_.push_back(view);
    const int page = carousel_.ShownAt(position);
    view->SetButtonInfo(mainPageButtons[page], position);
    if (view->button) {
      // A pooled view may still carry the click of the page it showed before, which would then run
      // as well.
      view->button->onClick().RemoveAllListeners();
      kit::OnClick(*view->button, *this, &MainMenuControl::OnClickMainPageButton, page);
    }
  }
}

void MainMenuControl::OnClickMainPageButton(int page) {
  // Collects all that can forbid a click, so the decision itself stays in PageRules.
  menu::PageRules::ClickState state;
  state.dragging = carousel_.isMoving;
  state.settled = carousel_.Settled();
  state.checkingEntry = onPredicate_;
  state.allowMove = allowMove_;
  state.opLockTaken = menu::OpLock::MainMenu().taken();
  if (menu::PageRules::ClickRefused(state) || page < 0 || page >= static_cast<int>(mainPageButtons.size())) return;
  // Taken before the window or the entry check, so a later click finds it taken in the state
  // above.
  AcquireOpLock();
  menu::MainPageButton& record = mainPageButtons[page];
  // A page with no click event has nothing to enter and gets a notice instead.
  if (record.onClick.Count() == 0) {
    if (WindowCanvasControl* windows = WindowCanvasControl::Instance()) {
      windows->LocalizedPopupWindow(record.tipText, "system.stayTuned", nullptr, 0);
    }
    return;
  }
  menu::MainPageButtonPredicator* predicator = record.predicator.Get();
  if (!predicator) {
    InvokeMainPageButtonClickEvent(page, nullptr);
    return;
  }
  // The entry check may answer in a later frame; until then further clicks see checkingEntry set.
  onPredicate_ = true;
  // Shared because the callback has to keep the lock alive until the answer comes.
  auto lock = std::make_shared<kit::InputLock>(kit::InputLock::Take());
  predicator->CheckEnter([self = engine::Ref<MainMenuControl>(this), page, lock,
                          checker = engine::Ref<menu::MainPageButtonPredicator>(predicator)](bool enter) {
    // Released before the menu is tested, so input comes back even if the menu was destroyed
    // during the check.
    lock->Release();
    if (!self) return;
    self->onPredicate_ = false;
    if (enter && checker) self->InvokeMainPageButtonClickEvent(page, checker->BeginWaitAndGetPredicator());
  });
}

void MainMenuControl::InvokeMainPageButtonClickEvent(int page, Predicate wait) {
  if (page < 0 || page >= static_cast<int>(mainPageButtons.size())) return;
  menu::MainPageButton& record = mainPageButtons[page];
  // Without a target scene the click event is the whole action, with no lock and no scene switch.
  if (record.targetScene.empty()) {
    record.onClick.Invoke();
    return;
  }
  SceneManager* scenes = GameManager::CurrentSceneManager();
  // A page whose scene this build does not have stays on the menu as it was: nothing is hidden, no
  // count is taken.
  if (!scenes || !engine::SceneLoader::Current().IsRegistered(record.targetScene)) {
    engine::Log::Error("MainMenuControl: the scene `" + record.targetScene + "` of page " + std::to_string(page) +
                       " is not available");
    return;
  }
  auto lock = std::make_shared<kit::InputLock>(kit::InputLock::Take());
  // The page's click event is left for the end of the wait, so it does not run while the scene
  // switch is only starting.
  scenes->SetWaitOverEngineEvent([self = engine::Ref<MainMenuControl>(this), page] {
    if (self) self->mainPageButtons[page].onClick.Invoke();
  });
  scenes->SetWaitOverEngineEvent([lock] { lock->Release(); });
  menu::TurnPageControl::NotifyFlushPendingOp();
  // Cleared before the switch is requested, since that call may finish at once and the lines after
  // it restore the flag.
  working_ = false;
  menu::BannerControl::UpdateBannerStatus();
  if (!scenes->StartNextScene(record.targetScene, 0, std::move(wait))) {
    // Refused or ended at once: the wait-over events ran (or never will); the menu stays working.
    lock->Release();
    // A load that is still pending will take the menu away, so it stays marked as not working.
    if (scenes->HasPendingLoad()) return;
    working_ = true;
    menu::BannerControl::UpdateBannerStatus();
  }
}

void MainMenuControl::HideForPage() { gameObject().SetActive(false); }

void MainMenuControl::LogOut() {
  // The back lock is asked first; the other way round, a blocked back press would still take the
  // operation lock.
  if (BottomBar::BackLock().Locked() || !AcquireOpLock()) return;
  // Back works in two steps: from another page it first glides to page 0, and only from the start
  // page does it log out. With page 0 hidden there is nowhere to glide, so it leaves directly.
  if (carousel_.n() > 0 && mainPageButtons[carousel_.CentredPage()].targetScene != kStartTarget &&
      !carousel_.Hidden(0)) {
    StartLerpPage(GetNearestButtonIndex(0));
    return;
  }
  // Without a title scene in this build the menu stays as it was and takes nothing.
  if (!engine::SceneLoader::Current().IsRegistered(kTitleScene)) {
    engine::Log::Error(std::string("MainMenuControl: the scene `") + kTitleScene + "` is not available");
    return;
  }
  // The title screen gives both counts back (the touch after 1.75 s, the back lock on its return).
  TouchBlocker::Block(false);
  BottomBar::BackLock().Lock();
  if (logOutAnim) logOutAnim->StartEvents();
  menu::TurnPageControl::NotifyFlushPendingOp();
  if (GameManager* root = GameManager::Instance()) {
    // Started on the game manager with its own references, so it can finish even if this menu is
    // gone by the next frame.
    root->StartRoutine(HideButtonsNextFrame(mainButtonCanvasGroup, buttonScaleTransform), "MainMenuControl.LogOut");
  }
  engine::SceneLoader::Current().LoadScene(kTitleScene);
}

engine::Routine MainMenuControl::HideButtonsNextFrame(engine::Ref<engine::CanvasGroup> group,
                                                      engine::Ref<engine::RectTransform> scale) {
  co_await engine::NextFrame();
  if (group) group->SetAlpha(0);
  if (scale) scale->SetLocalScale({0.5f, 0.5f, 1});
}

// Goes to the closest position that shows page 0, which need not be position 0, as the pages
// repeat along the strip.
void MainMenuControl::BackToStart() { StartLerpPage(GetNearestButtonIndex(0)); }

void MainMenuControl::SetAllowMove(bool allow) {
  // Must change before OnStartPage reads it: when moving is forbidden, the mail button and the
  // banner status are then both switched off.
  allowMove_ = allow;
  menu::TurnPageControl::NotifySetShow(allow);
  const bool onStart = OnStartPage();
  MailButtonControl::SetButtonStatus(onStart);
  menu::BannerControl::SetStatus(onStart);
}

void MainMenuControl::SetMainPageButtonHidden(int page, bool hidden) {
  const menu::Carousel::HideResult result = carousel_.SetHidden(page, hidden);
  // A page number out of range and the current page are refused with a log entry, and the views
  // stay as they are.
  if (result == menu::Carousel::HideResult::OutOfRange || result == menu::Carousel::HideResult::CurrentPage) {
    engine::Log::Error(menu::Carousel::HideError(result, page, carousel_.pageCount()));
    return;
  }
  if (result != menu::Carousel::HideResult::Changed) return;
  // Hiding or showing a page changes which page a position stands for. SetMainPageButtons keeps a
  // view whose position still fits, so the old ones must go first or they would show the wrong
  // page.
  for (const auto& view : controls_)
    if (view) view->ReturnToPool();
  controls_.clear();
  // Read after the change, so the new views surround the centre as the carousel now counts it.
  const int c = carousel_.Centre();
  SetMainPageButtons({c - 1, c, c + 1});
}

void MainMenuControl::UpdateHintDot() {
  for (const auto& view : controls_)
    if (view) view->SetHintDot();
}

void MainMenuControl::BackgroundFadeIn() {
  if (backgroundAudio) backgroundAudio->VolumeTo(0.5f, 1.5f);
}

void MainMenuControl::BackgroundFadeOut() {
  if (backgroundAudio) backgroundAudio->VolumeTo(0, 0.5f);
}

engine::Routine MainMenuControl::CheckShopHintDot() {
  // Asked anew at each use, so after a change of account the flag goes under the right user's key.
  const auto uid = [] {
    const User* user = CurrentUser();
    return user ? user->_id : std::string();
  };
  const auto raise = [&uid] {
    // Saved even while no menu exists; one that is enabled later refreshes its dots in OnEnable.
    SaveManagement::Current().SaveInt(SaveManagement::ShopRefreshKey(uid()), 1);
    if (MainMenuControl* menu = Instance()) menu->UpdateHintDot();
  };
  {
    SaveManagement& save = SaveManagement::Current();
    const std::string key = SaveManagement::ShopRefreshTimeKey(uid());
    const std::string stored = save.LoadString(key, std::string()).value_or(std::string());
    const auto& shop = UserShopCache::UserShopInfo();
    const std::string current = shop ? shop->refreshTime : std::string();
    // Compares the refresh time stored earlier with the current one before the loop starts, as the
    // loop itself only looks at the time still left.
    const menu::ShopHintRule::Start start = menu::ShopHintRule::AtStart(stored, current);
    if (start.store) save.SaveString(key, current);
    if (start.raise) raise();
  }
  // Lives outside the loop because one rule object has to see the successive looks.
  menu::ShopHintRule rule;
  // Has no end of its own: it runs until StartUp stops it by name or its host ends it.
  for (;;) {
    const auto& shop = UserShopCache::UserShopInfo();
    // No shop record, no dot: look again later.
    double left = menu::ShopHintRule::kMaxWait;
    if (shop && shop->refreshDateTime) {
      const auto now = engine::Time::Current().wallClock().LocalNow();
      // Seconds until the refresh, negative once it has passed: 30 half a minute before, -10 ten
      // seconds after.
      left = std::chrono::duration<double>(*shop->refreshDateTime - now).count();
    }
    const menu::ShopHintRule::Look look = rule.Next(left);
    if (look.raise) raise();
    // The shop record is read again after each wait, so a new refresh time is picked up at the
    // next look.
    co_await engine::WaitSeconds(look.wait);
  }
}

}  // namespace qylvane
