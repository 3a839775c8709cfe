// The mods' rules without the panel: the collapsed slots and size, the expand timer and the re-arm
// while a confirmation is open, the per-user stored values, the badges and the offered price.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/save/chosen_mods.h"
#include "core/save/save_management.h"
#include "engine/testing/test_world.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "songselect/mods/mod_badges.h"
#include "songselect/mods/mod_offer.h"
#include "songselect/mods/mod_panel_rules.h"
#include "songselect/mods/mod_table.h"

namespace qylvane {
namespace {

// Checks the rules behind the mods panel as plain calls, mostly from tables of input and expected
// result, with no widgets drawn. The panel rules are pure functions and two small clocks ticked by
// hand in quarter seconds. The mod table, the badges and the offer turn saved values, chosen mods
// and shop goods into what the panel displays. The table and offer tests start a test world first,
// because they go through the shared save, session and payment state, and each fills that state
// before asking for a result.
TEST(ModPanelRules, ActiveButtonsTakeTheSlotsInTurnAndInactiveOnesShareTheGaps) {
  struct Case {
    std::array<int, 6> states;
    std::vector<float> slots;
    int count;
  };
  const float third = 1.0f / 3;
  // Any state other than 0 counts as one active button. In the first row buttons 1 and 4 take
  // slots 0 and 1, the two between them stand at 1/3 and 2/3, button 0 shares the first active
  // slot and button 5 the last. With nothing active all stand at 0.
  const std::vector<Case> cases = {
      {{0, 1, 0, 0, 1, 0}, {0, 0, third, 2 * third, 1, 1}, 2},
      {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
      {{1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5}, 6},
      {{1, 0, 1, 0, 0, 0}, {0, 0.5f, 1, 1, 1, 1}, 2},
      {{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}, 1},
      {{2, 0, 0, 0, 3, 1}, {0, 0.25f, 0.5f, 0.75f, 1, 2}, 3},
  };
  for (const Case& c : cases) {
    const ModPanelRules::Arrangement got = ModPanelRules::ArrangeButtons(c.states);
    ASSERT_EQ(got.positions.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(got.positions[i], c.slots[i]) << "button " << i;
    EXPECT_EQ(got.count, c.count);
  }
  // Each further active mod adds 96 to the width: 180 for two, 180 + 4 * 96 = 564 for six. That
  // line would give -12 for none, so the empty panel has a size of its own.
  EXPECT_EQ(ModPanelRules::CollapsedSize(0), (engine::Vector2{158.6f, 62.4f}));
  EXPECT_EQ(ModPanelRules::CollapsedSize(2), (engine::Vector2{180, 84}));
  EXPECT_EQ(ModPanelRules::CollapsedSize(6), (engine::Vector2{564, 84}));
}

TEST(ModPanelRules, ThePanelCollapsesNineSecondsAfterTheLastClickAndAnOpenConfirmationKeepsItOpen) {
  ModPanelRules::ExpandTimer timer;
  EXPECT_FALSE(timer.Collapse()) << "collapsed already";
  EXPECT_TRUE(timer.Expand());
  EXPECT_FALSE(timer.Expand()) << "a second click only re-arms";
  int collapses = 0;
  // Tick returns true only on the step that collapses the panel, so the sum counts collapses. A
  // quarter second is exact in binary, so 35 steps make 8.75 s and the 36th reaches 9 s without
  // rounding drift.
  for (int i = 0; i < 35; ++i) collapses += timer.Tick(0.25f);
  EXPECT_EQ(collapses, 0) << "8.75 s";
  EXPECT_TRUE(timer.Tick(0.25f)) << "9 s";
  EXPECT_FALSE(timer.Expanded());

  // A confirmation left open for 20 s re-arms every half second; once closed, the timer runs out.
  ModPanelRules::ConfirmRearm confirm;
  EXPECT_TRUE(timer.Expand());
  confirm.Open();
  for (int i = 0; i < 80; ++i) {
    // The confirmation ticks before the timer, so a re-arm that falls due in a frame counts before
    // the timer can run out in it. 80 frames make 20 s, more than twice the timeout.
    if (confirm.Tick(0.25f)) timer.Expand();
    ASSERT_FALSE(timer.Tick(0.25f)) << "at " << (i + 1) * 0.25 << " s";
  }
  confirm.Close();
  int frames = 0;
  // The frame that collapses the panel is counted too, and the limit of 100 ends the loop if it
  // never does. A full nine seconds takes 36 frames, so 40 leaves a small margin.
  for (bool collapsed = false; !collapsed && frames < 100; ++frames) {
    if (confirm.Tick(0.25f)) timer.Expand();
    collapsed = timer.Tick(0.25f);
  }
  EXPECT_LE(frames, 40);
  EXPECT_FALSE(timer.Expanded());
}

TEST(ModTable, TheSixModsAreStoredPerUserAndAStoredBorderLevelOutOfRangeIsClamped) {
  engine::testing::TestWorld world;
  SaveManagement& save = SaveManagement::Current();
  save.SaveBool(SaveManagement::ModsKey("Mirror", "u1"), true);
  save.SaveBool(SaveManagement::ModsKey("NoBad", "u1"), true);
  save.SaveInt(SaveManagement::ModsKey("BorderHealthBar", "u1"), 9);
  save.SaveBool(SaveManagement::ModsKey("AutoPlay", "u2"), true);

  // Load returns the six states and also puts them into ChosenMods. The stored level 9 comes back
  // as 3, the highest, and -4 further down as 0; AutoPlay stays off because it was saved for u2
  // only.
  EXPECT_EQ(ModTable::Load("u1"), (ModTable::States{1, 0, 1, 3, 0, 0}));
  EXPECT_TRUE(ChosenMods::Mirror());
  EXPECT_TRUE(ChosenMods::NoBad());
  EXPECT_EQ(ChosenMods::BorderHealthBar(), 3);
  EXPECT_FALSE(ChosenMods::AutoPlay());
  save.SaveInt(SaveManagement::ModsKey("BorderHealthBar", "u1"), -4);
  EXPECT_EQ(ModTable::Load("u1")[3], 0);

  // Loading u2 replaces the whole choice, so Mirror and NoBad from u1 do not carry over.
  EXPECT_EQ(ModTable::Load("u2"), (ModTable::States{0, 0, 0, 0, 0, 1})) << "another user's choice";
  ModTable::Store(ModTable::Mod::BorderHealthBar, 2, "u2");
  ModTable::Store(ModTable::Mod::AutoPlay, 0, "u2");
  // The fallbacks differ from the expected values, so a key that was never written would fail
  // here. Store has to write both the save and ChosenMods, which the next check reads.
  EXPECT_EQ(save.LoadInt(SaveManagement::ModsKey("BorderHealthBar", "u2"), -1), 2);
  EXPECT_FALSE(save.LoadBool(SaveManagement::ModsKey("AutoPlay", "u2"), true));
  EXPECT_EQ(ModTable::Chosen(), (ModTable::States{0, 0, 0, 2, 0, 0}));
  // The name's number is the product id less one, as the mods are products 2 to 7.
  EXPECT_EQ(ModTable::NameKey(2), "levelSelect.mod.mod1");
  EXPECT_EQ(ModTable::NameKey(7), "levelSelect.mod.mod6");
}

TEST(ModBadges, AutoPlayShowsAloneAndNoBadShowsTheScoreScale) {
  // The mods chosen, then the badges: the row, auto play, mirror, no fail, no bad, the border level
  // shown, the hidden bar and the scale text.
  struct Case {
    const char* what;
    bool mirror, noFail, noBad;
    int32_t border;
    bool hide, autoPlay;
    std::array<bool, 5> shown;
    int32_t borderShown;
    bool hideShown;
    std::optional<std::string> scale;
  };
  // The row is on as soon as one badge is. Auto play hides the others even when they are chosen:
  // with mirror, no bad and border 2 also on, the border level shown is 0 and there is no scale
  // text.
  const std::vector<Case> cases = {
      {"nothing", false, false, false, 0, false, false, {false, false, false, false, false}, 0, false, {}},
      {"mirror and no bad", true, false, true, 0, false, false, {true, false, true, false, true}, 0, false, "x0.8"},
      {"auto play with others", true, false, true, 2, false, true, {true, true, false, false, false}, 0, false, {}},
      {"border 2 and the hidden bar",
       false,
       false,
       false,
       2,
       true,
       false,
       {true, false, false, false, false},
       2,
       true,
       {}},
      {"no fail", false, true, false, 0, false, false, {true, false, false, true, false}, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ModBadges got = ModBadges::Of(c.mirror, c.noFail, c.noBad, c.border, c.hide, c.autoPlay);
    EXPECT_EQ((std::array<bool, 5>{got.row, got.autoPlay, got.mirror, got.noFail, got.noBad}), c.shown);
    EXPECT_EQ(got.border, c.borderShown);
    EXPECT_EQ(got.hideHealthBar, c.hideShown);
    EXPECT_EQ(got.scaleText, c.scale);
  }
}

TEST(ModOffer, TheOfferedPriceIsTheShopsOnePriceAndAGoodWithoutCostsOffersNothing) {
  engine::testing::TestWorld world;
  auto user = std::make_shared<User>();
  user->_id = "u-3";
  const auto good = [](int32_t id, std::vector<PurchaseCosts> costs, float sale) {
    QylvaneProductInfo info;
    info.id = id;
    info.costs = std::move(costs);
    info.onSalePercent = sale;
    return info;
  };
  QylvaneProductEvent group;
  // Good 4 lists a coin cost of 0 beside its dots, and good 5 has no costs at all.
  group.goods = {good(2, {{"coin", 3}}, 1), good(4, {{"dot", 150}, {"coin", 0}}, 0.5f), good(5, {}, 1),
                 good(6, {{"dot", 100}}, 1)};
  user->getProducts = {group};
  // The user's auto-unlock good is 6, a fifth of the way: its dots go down by a fifth.
  user->unlockInfo.current = 6;
  user->unlockInfo.progress = 0.2f;
  SessionHooks::Current().user = [&user] { return user.get(); };
  PaymentService::Init(user);

  struct Case {
    int32_t product;
    std::optional<int32_t> amount;
    bool isCoin;
  };
  // Good 4 costs 150 * 0.5 = 75 dots and good 6 costs 100 - 20 = 80. Product 5 has no costs and
  // product 3 is not in the shop, and both give an empty offer.
  for (const Case& c :
       std::vector<Case>{{2, 3, true}, {4, 75, false}, {6, 80, false}, {5, {}, false}, {3, {}, false}}) {
    SCOPED_TRACE(c.product);
    const std::optional<ModOffer> offer = ModOffer::For(c.product);
    // This stops the test on a mismatch, so past the continue both the offer and the expected
    // amount hold a value.
    ASSERT_EQ(offer.has_value(), c.amount.has_value());
    if (!offer) continue;
    EXPECT_EQ(offer->amount, *c.amount);
    EXPECT_EQ(offer->isCoin, c.isCoin);
    EXPECT_EQ(offer->amount, PaymentService::PriceToShow(*PaymentService::GetProductInfoById(c.product)).amount());
    EXPECT_EQ(offer->nameKey, ModTable::NameKey(c.product));
  }
}

}  // namespace
}  // namespace qylvane
