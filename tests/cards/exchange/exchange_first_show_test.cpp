// The first card show on the device: the exchange tutorial from its catalogue asset over the card,
// then, whatever closes it, the Bluetooth permission request, and the permission window on a refusal;
// the second show has none of it; a tutorial that cannot be made leaves no lock held. Drawn: the card
// with the exchange screen (exchange_card.png) and the tutorial over it (exchange_tutorial.png).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "cards/bar/player_bar_control.h"
#include "cards/bar/player_bar_template.h"
#include "cards/exchange/bluetooth_scan.h"
#include "cards/exchange/exchange_windows.h"
#include "core/save/save_management.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/core/templates.h"
#include "engine/testing/scripted_permissions.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/cards/cards_world.h"
#include "tests/support/screenshot.h"
#include "ui/popups/window_control.h"

namespace qylvane {
namespace {

using engine::PermissionAnswer;
using testing::CardsWorld;

constexpr const char* kTutorial = ExchangeFirstShow::kTutorialWindow;

struct FirstShow {
  CardsWorld w;
  std::shared_ptr<engine::testing::ScriptedPermissions> permissions = engine::testing::ScriptedPermissions::Install();
  PlayerBarControl* bar = nullptr;

  FirstShow() {
    bar = engine::Instantiate(PlayerBarTemplate::kKey)->GetComponent<PlayerBarControl>();
    w.world.Step();
  }
  void Answer(PermissionAnswer answer) {
    for (const std::string& name : BluetoothScan::RequiredPermissions()) permissions->answers[name] = answer;
  }
  // The bar pressed, the card shown and its locks given back.
  void Show() {
    ASSERT_TRUE(w.Tap("PlayerBar/Bar"));
    ASSERT_TRUE(w.world.StepUntil([&] { return bar->qylcard() && CardsWorld::TouchCount() == 0; }, 300));
    w.world.StepFor(0.3);
  }
  void Hide() {
    ASSERT_TRUE(w.Tap("PlayerBar/CardLayer/Target/Close"));
    w.world.StepFor(0.5);
  }
  static bool WindowOpen() { return CardsWorld::Find(kTutorial) != nullptr; }
  static void ExpectNoLocks() {
    EXPECT_EQ(CardsWorld::TouchCount(), 0);
    EXPECT_EQ(CardsWorld::BackCount(), 0);
  }
};

TEST(ExchangeFirstShow, TheTutorialThenThePermissionRequestAndTheRefusalWindowOnlyTheFirstTime) {
  struct Case {
    const char* name;
    PermissionAnswer answer;
    bool refusalWindow;
  };
  for (const Case& c :
       {Case{"granted", PermissionAnswer::Granted, false}, Case{"denied", PermissionAnswer::Denied, true},
        Case{"denied for good", PermissionAnswer::DeniedForGood, true}}) {
    SCOPED_TRACE(c.name);
    FirstShow s;
    s.Answer(c.answer);
    s.Show();
    EXPECT_TRUE(SaveManagement::Current().LoadBool(PlayerBarControl::kExchangeCardPopupShown, false));
    ASSERT_TRUE(FirstShow::WindowOpen()) << "the tutorial lies over the card";
    EXPECT_TRUE(s.permissions->requests.empty()) << "nothing is asked before it closes";
    FirstShow::ExpectNoLocks();

    ASSERT_TRUE(s.w.Tap(std::string(kTutorial) + "/Panel/Buttons/Close"));
    s.w.world.StepFor(0.5);
    EXPECT_EQ(s.permissions->requests.size(), 1u);
    EXPECT_EQ(FirstShow::WindowOpen(), c.refusalWindow);
    FirstShow::ExpectNoLocks();
    if (c.refusalWindow) {
      ASSERT_TRUE(s.w.Tap(std::string(kTutorial) + "/Panel/Buttons/Close"));
      s.w.world.StepFor(0.5);
      EXPECT_FALSE(FirstShow::WindowOpen()) << "the refusal window asks nothing more";
    }

    // The second show on the device: no tutorial, nothing asked.
    s.Hide();
    s.Show();
    s.w.world.StepFor(1.0);
    EXPECT_FALSE(FirstShow::WindowOpen());
    EXPECT_EQ(s.permissions->requests.size(), 1u);
    FirstShow::ExpectNoLocks();
  }
}

TEST(ExchangeFirstShow, ATutorialThatCannotBeMadeLeavesTheCardShownAndNoLockHeld) {
  FirstShow s;
  // The catalogue still names the template, but it builds no window.
  engine::Templates::Current().Register(kTutorial, [](engine::GameObject&) {});
  s.Show();
  s.w.world.StepFor(0.5);
  EXPECT_TRUE(s.bar->isQylcardShown());
  EXPECT_FALSE(WindowControl::HasActiveWindow());
  EXPECT_TRUE(s.permissions->requests.empty());
  FirstShow::ExpectNoLocks();
}

TEST(ExchangeFirstShow, TheCardWithTheExchangeScreenAndTheTutorialOverIt) {
  engine::testing::SoftwareRenderTarget target{1080, 1920};
  ASSERT_TRUE(target.ok()) << target.error();
  FirstShow s;
  std::shared_ptr<engine::SdlFontSet> fonts;
  if (auto created = engine::SdlTextMeasurer::Create()) {
    fonts = (*created)->fonts();
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
        std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
  }
  s.w.GiveOwnedCards();
  s.Show();
  engine::SdlDraw draw(target.renderer(), fonts);
  engine::SdlCanvasRenderer renderer(draw);
  ASSERT_TRUE(FirstShow::WindowOpen());
  s.w.world.StepFor(0.5);
  renderer.Draw();
  auto saved = testing::SaveScreenshot(target.renderer(), "exchange_tutorial.png");
  ASSERT_TRUE(saved.ok()) << saved.error();
  ASSERT_TRUE(s.w.Tap(std::string(kTutorial) + "/Panel/Buttons/Close"));
  s.w.world.StepFor(0.8);
  EXPECT_FALSE(FirstShow::WindowOpen());
  // A fresh picture: the layer's backdrop lets through whatever the target still holds.
  SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
  SDL_RenderClear(target.renderer());
  renderer.Draw();
  saved = testing::SaveScreenshot(target.renderer(), "exchange_card.png");
  ASSERT_TRUE(saved.ok()) << saved.error();
}

}  // namespace
}  // namespace qylvane
