/*
 * Shows a title screen from which the main menu is entered again. OnEntering records the live
 * instance, takes in the extra account object, fills the user name and prepares the menu scene;
 * GoToMainMenu then starts that prepared switch, once. The menu's back action took a touch count
 * and a back-lock count, and both are given back here: touch a while after entering, back only
 * after leaving. Build lays out the screen and ties its buttons to these methods.
 */
#include "frontend/start/fake_game_start.h"

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/app/simple_coroutine.h"
#include "core/text/multi_language_service.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "frontend/start/game_start.h"
#include "menu/main/main_menu_access.h"
#include "online/sdk/sdk_helper.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/bound.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {

namespace {

struct FakeGameStartState {
  engine::Ref<FakeGameStart> instance;
};

// The delays run on the app root, so that they outlive the title screen.
void Later(double seconds, std::function<void()> action) {
  // Without a game manager there is nothing to run the delay on, so the action runs at once and a
  // lock it was to release is not left held.
  if (GameManager* manager = GameManager::Instance()) {
    SimpleCoroutine::SimpleDelay(*manager, static_cast<float>(seconds), std::move(action));
  } else if (action) {
    action();
  }
}

}  // namespace

FakeGameStart* FakeGameStart::instance() { return engine::Runtime::Current().Get<FakeGameStartState>().instance.Get(); }

void FakeGameStart::OnEntering() {
  engine::Runtime::Current().Get<FakeGameStartState>().instance = this;
  if (engine::GameObject* extra = SDKHelper::GetExtraAccountSettings(); extra && extraArea)
    extra->transform().SetParent(extraArea.Get(), false);
  if (loggedInUsername) loggedInUsername->SetText(GameStart::UsernameLine());
  SceneManager* scenes = GameManager::CurrentSceneManager();
  menuPrepared_ = scenes && scenes->PreparedNextScene(kMenuScene);
  // The plain count the menu's back action took.
  Later(kTouchReturnSeconds, [] { TouchBlocker::Release(false); });
}

void FakeGameStart::GoToMainMenu() {
  if (isLeave_) return;
  // Latched on the first tap and not cleared here: a second pass would start the switch again and
  // give back the back lock twice.
  isLeave_ = true;
  SceneManager* scenes = GameManager::CurrentSceneManager();
  if (scenes) {
    // The load-over events and the kept objects are handed over first, so that they are in place
    // when StartNextScenePrepared begins the switch.
    if (touchToStartAnim) scenes->SetLoadOverEvent(kit::Bound(*touchToStartAnim, &EventTrigger::StartEvents));
    if (audioSourceEvent) scenes->SetLoadOverEvent(kit::Bound(*audioSourceEvent, &EventTrigger::StartEvents));
    for (const auto& kept : dontDestroyOnLoadScene)
      if (kept) scenes->DontDestroyBeforeCutIn(*kept);
    scenes->StartNextScenePrepared(kSwitchSeconds);
  }
  // Does not depend on the scene manager above: a menu that is present is reactivated first, and
  // only then do its cut-in events start.
  if (menu::MainMenuAccess* menu = menu::MainMenuAccess::Current()) {
    menu->Reactivate();
    if (EventTrigger* cutIn = menu->cutInAnim()) cutIn->StartEvents();
  }
  // A separate count from the one OnEntering gives back; it is paired with the release on the next
  // line, which keeps touches out for kSwitchSeconds.
  TouchBlocker::Block(false);
  Later(kSwitchSeconds, [] { TouchBlocker::Release(false); });
  // The back-lock count the menu's back action took.
  Later(kBackReturnSeconds, [] { BottomBar::BackLock().Unlock(); });
}

void FakeGameStart::Logout() { GameStart::ConfirmLogout(); }

void FakeGameStart::UpdateUsername() {
  // Static, so it can be called with no title screen alive; it then does nothing, and the next
  // OnEntering fetches the name itself.
  FakeGameStart* live = instance();
  if (live && live->loggedInUsername) live->loggedInUsername->SetText(GameStart::UsernameLine());
}

void FakeGameStart::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  auto& screen = root.Add<FakeGameStart>();
  screen.handlesBack = false;
  root.Image("Background", kit::Fill(), engine::Color{0.02f, 0.025f, 0.05f, 1});
  root.Label("Title", kit::Centre({0, 420}, {960, 220}), theme.Title().Size(140).OneLine(), "Qylvane");
  kit::ButtonStyle clear = theme.Quiet();
  // Zero alpha and an empty label leave the full-screen start button unseen, with the background,
  // title and hint showing through.
  clear.fill = {0, 0, 0, 0};
  root.Button("TouchToStart", kit::Fill(), clear, "").OnClick(screen, &FakeGameStart::GoToMainMenu);
  root.Label("Hint", kit::Bottom({0, 420}, {960, 90}), theme.Title().OneLine(),
             MultiLanguageService::GetLocaleText("gameStart.title", "Tap to start"));
  root.Label("Username", kit::Bottom({0, 300}, {960, 70}), theme.Body().OneLine()).Bind(screen.loggedInUsername);
  // The holder starts inactive, and the Account and Close buttons only switch it on and off, so
  // whatever OnEntering put into ExtraArea stays there between openings.
  kit::Node holder = root.Child("AccountSettings", kit::Fill(), false);
  kit::Node panel = holder.PanelWithBackdrop(kit::Centre({0, 0}, {theme.sizes.windowWidth + 80, 1300}),
                                             theme.colours.panel, theme.colours.backdrop);
  root.Button("Account", kit::TopRight({-40, -60}, {300, 110}), theme.Quiet(),
              MultiLanguageService::GetLocaleText("account.accountSettings", "Account"))
      .OnClick(holder.object(), [](engine::GameObject& p) { p.SetActive(true); });
  panel.Child("ExtraArea", kit::Fill(60, 60, 220, 60)).Bind(screen.extraArea);
  panel
      .Button("Logout", kit::BottomLeft({60, 60}, {360, 120}), theme.Danger(),
              MultiLanguageService::GetLocaleText("account.logout", "Sign out"))
      .OnClick(screen, &FakeGameStart::Logout);
  panel
      .Button("Close", kit::BottomRight({-60, 60}, {360, 120}), theme.Quiet(),
              MultiLanguageService::GetLocaleText("popup.close", "Close"))
      .OnClick(holder.object(), [](engine::GameObject& p) { p.SetActive(false); });
}

void FakeGameStart::Register() {
  engine::SceneLoader::Current().Register(kSceneName, [] { Build(engine::World::Current().Create(kSceneName)); });
}

}  // namespace qylvane
