// The mods panel drawn on a booted world and tapped by path: when it shows, the buttons' cycles and
// the stored values, the collapsed slots and plate, the purchase confirmation of a locked mod that
// keeps the panel open, a locked mod stored on, a mod not for sale; and a headless picture of the
// expanded and collapsed panel (build/<preset>/screenshots/mods_panel*.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/chosen_mods.h"
#include "core/save/save_management.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/core/templates.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/songselect/mods/mods_panel_world.h"
#include "tests/support/screenshot.h"
#include "ui/popups/spend_money_window_control.h"

namespace qylvane {
namespace {

using testing::ModsPanelWorld;

// Drives the real mods panel through taps on widget paths and checks the results in the widgets,
// in ChosenMods and in the save. Each test builds its own world with the owned products given,
// opens the panel and steps time by hand, so the nine-second timeout and the motions run without
// real waiting. A tap on the plate expands the panel, and the tests let 0.3 s pass before they tap
// a mod. The badge row and the pictures use the same world, the latter with a software render
// target.
std::string Button(const char* mod) { return std::string("Panel/Buttons/") + mod + "/Face"; }

// The popup object can exist while it is inactive, so both a missing and an inactive popup count
// as closed and give null.
SpendMoneyWindowControl* OpenSpendWindow() {
  engine::GameObject* popup = engine::testing::WidgetDriver::Find("Popup.SpendMoney");
  return popup && popup->activeInHierarchy() ? popup->GetComponent<SpendMoneyWindowControl>() : nullptr;
}

TEST(ModsPanel, ItShowsOnceAModOrThePanelsProductIsOwnedEvenBoughtWhileItLives) {
  {
    ModsPanelWorld m({});
    ModsControl* panel = m.Open();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->Shown());
    // The panel is not opened again here: the one already alive has to notice the new ownership.
    PaymentService::IncreaseOwnedProductCount(ModTable::kPanelProduct);
    EXPECT_TRUE(panel->Shown()) << "bought elsewhere";
  }
  {
    ModsPanelWorld m({4});
    EXPECT_TRUE(m.Open()->Shown()) << "owning a mod";
  }
  {
    ModsPanelWorld m({ModTable::kPanelProduct});
    EXPECT_TRUE(m.Open()->Shown());
  }
}

TEST(ModsPanel, TappedModsAreStoredPerUserAndTheCollapsedPanelShowsOnlyTheActiveOnes) {
  ModsPanelWorld m({2, 3, 4, 5, 6, 7});
  ModsControl* panel = m.Open();
  ASSERT_TRUE(panel && panel->Shown());
  engine::GameObject* title = engine::testing::WidgetDriver::Find("ModsScreen/ModsPanel/Panel/Title");
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->activeSelf()) << "nothing on: the title";
  ASSERT_TRUE(m.Tap("Panel"));
  // The tap sets the timer to nine seconds and is followed by one step, so slightly less than 9 is
  // left.
  EXPECT_GT(panel->expandTimeout(), 8.9f);
  m.w.world.StepFor(0.3);
  ASSERT_TRUE(m.Tap(Button("Mirror")));
  ASSERT_TRUE(m.Tap(Button("NoBad")));
  EXPECT_TRUE(ChosenMods::Mirror());
  EXPECT_TRUE(ChosenMods::NoBad());
  SaveManagement& save = SaveManagement::Current();
  EXPECT_TRUE(save.LoadBool(SaveManagement::ModsKey("Mirror", "u-1"), false));
  EXPECT_TRUE(save.LoadBool(SaveManagement::ModsKey("NoBad", "u-1"), false));
  // The border cycles its four levels, each stored as an int.
  for (int expected : {1, 2, 3, 0}) {
    ASSERT_TRUE(m.Tap(Button("BorderHealthBar")));
    EXPECT_EQ(ChosenMods::BorderHealthBar(), expected);
    EXPECT_EQ(save.LoadInt(SaveManagement::ModsKey("BorderHealthBar", "u-1"), -1), expected);
  }
  // Nine seconds after the last tap the panel collapses to the two active mods in slots 0 and 1.
  m.w.world.StepFor(8.8);
  EXPECT_GT(panel->expandTimeout(), 0.0f);
  // 8.8 s and 0.3 s together pass the nine seconds. The further half second lets the collapse
  // motion end before exact positions and sizes are compared.
  m.w.world.StepFor(0.3);
  EXPECT_LE(panel->expandTimeout(), 0.0f);
  m.w.world.StepFor(0.5);
  const ModPanelRules::Arrangement slots = panel->ArrangeButtons();
  EXPECT_EQ(slots.count, 2);
  EXPECT_EQ(panel->mirrorModButton->rectTransform->anchoredPosition().x, 0.0f);
  // NoBad is the second active mod, so it stands in slot 1, one slot width of 96 from the left.
  EXPECT_EQ(panel->noBadModButton->rectTransform->anchoredPosition().x, 96.0f);
  EXPECT_EQ(panel->panelImage->rectTransform()->sizeDelta(), (engine::Vector2{180, 84}));
  EXPECT_FALSE(title->activeSelf());
  EXPECT_EQ(panel->noFailModButton->group->alpha(), 0.0f) << "an off mod is not shown collapsed";

  // The next panel (the screen opened again) starts from what was stored.
  ChosenMods::SetMirror(false);
  // Open destroys the previous panel, so the pointer has to be replaced; title still belongs to
  // the old one and must not be used from here on.
  panel = m.Open();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(ChosenMods::Mirror());
  EXPECT_EQ(panel->noBadModButton->rectTransform->anchoredPosition().x, 96.0f) << "placed at once";
  EXPECT_EQ(panel->panelImage->rectTransform()->sizeDelta(), (engine::Vector2{180, 84}));
}

TEST(ModsPanel, ALockedModOffersItsPriceAndKeepsThePanelOpenWhileTheConfirmationIsUp) {
  ModsPanelWorld m({2});
  // The value is saved before Open, since opening the panel is what loads the mods and turns off
  // those not owned.
  SaveManagement::Current().SaveBool(SaveManagement::ModsKey("AutoPlay", "u-1"), true);
  ModsControl* panel = m.Open();
  ASSERT_TRUE(panel && panel->Shown());
  EXPECT_FALSE(ChosenMods::AutoPlay()) << "a locked mod stored on is switched off";
  // The fallback is true, so this passes only if false was really written back to the save.
  EXPECT_FALSE(SaveManagement::Current().LoadBool(SaveManagement::ModsKey("AutoPlay", "u-1"), true));
  ASSERT_TRUE(panel->demoModButton->isLocked);

  ASSERT_TRUE(m.Tap("Panel"));
  m.w.world.StepFor(0.3);
  ASSERT_TRUE(m.Tap(Button("AutoPlay")));
  SpendMoneyWindowControl* window = OpenSpendWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->count, PaymentService::PriceToShow(*PaymentService::GetProductInfoById(7)).amount());
  EXPECT_EQ(window->count, 300);
  // A tap on a locked mod opens the confirmation and leaves the mod's state alone.
  EXPECT_EQ(panel->demoModButton->State, 0);
  // Twenty seconds with the confirmation up: the panel stays open.
  for (int i = 0; i < 40; ++i) {
    m.w.world.StepFor(0.5);
    ASSERT_GT(panel->expandTimeout(), 0.0f) << "at " << (i + 1) * 0.5 << " s";
  }
  ASSERT_TRUE(ModsPanelWorld::TapPopup(m.w.ui, "Cancel"));
  m.w.world.StepFor(0.5);
  EXPECT_FALSE(panel->demoModButton->onUnlockPopup());
  // No re-arm comes after the confirmation has closed, so 9.5 s is enough for the nine seconds to
  // run out.
  m.w.world.StepFor(9.5);
  EXPECT_LE(panel->expandTimeout(), 0.0f) << "collapsed once the confirmation closed";
  EXPECT_TRUE(panel->demoModButton->isLocked);
}

TEST(ModsPanel, AModNotForSaleOffersNoPrice) {
  // Passing false leaves product 6, the hidden health bar, out of the shop. Owning product 2 is
  // what makes the panel show at all.
  ModsPanelWorld m({2}, false);
  ModsControl* panel = m.Open();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(m.Tap("Panel"));
  m.w.world.StepFor(0.3);
  ASSERT_TRUE(m.Tap(Button("HideHealthBar")));
  EXPECT_FALSE(OpenSpendWindow()) << "no confirmation without a price";
  EXPECT_FALSE(panel->hideModButton->onUnlockPopup());
  EXPECT_TRUE(panel->hideModButton->isLocked);
}

TEST(ModBadgeRow, TheRowShowsTheChosenModsBadgesAndTheScoreScale) {
  struct Case {
    const char* what;
    bool mirror, noBad, autoPlay;
    int32_t border;
    std::vector<std::string> shown;
    bool row;
  };
  const std::vector<Case> cases = {
      {"mirror and no bad", true, true, false, 0, {"Mirror", "NoBad", "Scale"}, true},
      {"auto play with mirror and a border", true, false, true, 2, {"AutoPlay"}, true},
      {"border level 3", false, false, false, 3, {"Border3"}, true},
      {"nothing", false, false, false, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case keeps the choices and widgets of one from reaching the next. The
    // mods are chosen before the row is created, so it starts from them.
    ModsPanelWorld m({});
    ChosenMods::SetMirror(c.mirror);
    ChosenMods::SetNoBad(c.noBad);
    ChosenMods::SetAutoPlay(c.autoPlay);
    ChosenMods::SetBorderHealthBar(c.border);
    engine::GameObject& holder = m.w.world.Create("Hud");
    kit::Node(holder).ScreenCanvas(kit::SortingLayer::Play);
    engine::GameObject* row = engine::Instantiate(ModsTemplate::kBadgesKey, &holder);
    ASSERT_TRUE(row);
    m.w.world.Step();
    EXPECT_EQ(row->activeSelf(), c.row);
    // Names are gathered in child order, so the comparison also fixes the order of the badges.
    std::vector<std::string> shown;
    for (engine::GameObject* badge : row->children())
      if (badge->activeSelf()) shown.push_back(badge->name());
    // With nothing chosen the row itself is off, so the flags of its children do not matter and
    // are not compared.
    if (c.row) {
      EXPECT_EQ(shown, c.shown);
    }
    engine::GameObject* scale = engine::testing::WidgetDriver::Find(*row, "Scale/Text");
    ASSERT_TRUE(scale);
    if (c.noBad) {
      EXPECT_EQ(scale->GetComponent<engine::Text>()->text(), "x0.8");
    }
  }
}

TEST(ModsPanelPicture, TheExpandedAndTheCollapsedPanel) {
  engine::testing::SoftwareRenderTarget target(1080, 1920);
  ASSERT_TRUE(target.ok()) << target.error();
  // Product 7 is not owned, so the expanded picture also holds a locked button.
  ModsPanelWorld m({2, 3, 4, 5, 6});
  const std::shared_ptr<engine::SdlFontSet> fonts = testing::UseSdlTextMeasurer();
  engine::SdlDraw draw(target.renderer(), fonts);
  engine::SdlCanvasRenderer renderer(draw);
  ModsControl* panel = m.Open();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(m.Tap("Panel"));
  m.w.world.StepFor(0.3);
  ASSERT_TRUE(m.Tap(Button("Mirror")));
  ASSERT_TRUE(m.Tap(Button("BorderHealthBar")));
  // The second tap takes the border to level 2; with Mirror that makes two active mods, hence the
  // collapsed width of 180.
  ASSERT_TRUE(m.Tap(Button("BorderHealthBar")));
  m.w.world.StepFor(0.4);
  renderer.Draw();
  ASSERT_TRUE(testing::SaveScreenshot(target.renderer(), "mods_panel_expanded.png").ok());
  const auto corners = panel->panelImage->rectTransform()->WorldCorners();
  EXPECT_NEAR(corners[2].x - corners[0].x, 564, 1) << "six slots";
  // Ten seconds cover the nine-second timeout and the collapse motion after it.
  m.w.world.StepFor(10);
  renderer.Draw();
  ASSERT_TRUE(testing::SaveScreenshot(target.renderer(), "mods_panel_collapsed.png").ok());
  const auto collapsed = panel->panelImage->rectTransform()->WorldCorners();
  EXPECT_NEAR(collapsed[2].x - collapsed[0].x, 180, 1) << "two active mods";
  const auto pixel = [&](float x, float y) {
    // Pixel rows count from the top and world y from the bottom, so the row is 1919 - y.
    return target.ReadPixel(static_cast<int>(x), 1919 - static_cast<int>(y));
  };
  const auto border = panel->borderModButton->rectTransform->WorldCorners();
  const auto face = pixel((border[0].x + border[2].x) / 2, border[0].y + 6);
  ASSERT_TRUE(face);
  EXPECT_TRUE(engine::testing::SoftwareRenderTarget::Near(*face, 255, 255, 255, 12)) << "an active mod: white";
}

}  // namespace
}  // namespace qylvane
