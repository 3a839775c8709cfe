// The player bar placed as the main menu places it, pressed by path: the bar's texts and colours, the
// own card shown and hidden with the input locks back to 0 on every path, a template that does not load,
// and the rename asked for while the name is the server's default.
#include <gtest/gtest.h>

#include <string>

#include "cards/bar/player_bar_control.h"
#include "cards/bar/player_bar_template.h"
#include "cards/card/ds_qylcard_control.h"
#include "cards/exchange/bluetooth_scan.h"
#include "core/app/game_clock.h"
#include "core/save/save_management.h"
#include "engine/core/templates.h"
#include "engine/testing/scripted_permissions.h"
#include "engine/ui/canvas_system.h"
#include "tests/cards/cards_world.h"
#include "ui/popups/window_control.h"

namespace qylvane {
namespace {

using testing::CardsWorld;

// Tests change the user in w first where the bar must start from other data, then call Place,
// press objects by their path and step the world until loads and tweens are done. The touch and
// back lock counts are read through CardsWorld, and a path that ends with either above 0 would
// leave the input blocked.
struct PlayerBar : ::testing::Test {
  CardsWorld w;
  PlayerBarControl* bar = nullptr;

  // Tests reach the bar through this pointer and also through static calls, so the two must be the
  // same object. A failed ASSERT here leaves only Place, not the test.
  void Place() {
    engine::GameObject* made = engine::Instantiate(PlayerBarTemplate::kKey);
    ASSERT_TRUE(made);
    bar = made->GetComponent<PlayerBarControl>();
    w.world.Step();
    ASSERT_EQ(PlayerBarControl::controller(), bar);
  }
  static std::string Text(const char* path) {
    engine::GameObject* object = CardsWorld::Find(path);
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  void ExpectNoLocks(const char* when) {
    EXPECT_EQ(CardsWorld::TouchCount(), 0) << when;
    EXPECT_EQ(CardsWorld::BackCount(), 0) << when;
  }
};

TEST_F(PlayerBar, ShowsTheNameUpToItsHashAndTheBioInTheLayoutsColours) {
  Place();
  EXPECT_EQ(Text("PlayerBar/Bar/Name"), "Mara");
  EXPECT_EQ(Text("PlayerBar/Bar/BioBG/Bio"), "Bright Lightchaser");
  const LayoutColorInfo& aurora = PlayerBarControl::GetColorInfo("layout.aurora");
  // Without this check the colour comparisons below could pass on the fallback colours alone.
  EXPECT_NE(aurora.id, LayoutColorInfo::Default().id);
  EXPECT_EQ(bar->bioText->color(), aurora.fgColor);
  EXPECT_EQ(bar->bioBG->startColor, aurora.bgColor1);
  // Compares addresses: an unknown layout gets the shared default object itself, not a copy of it.
  EXPECT_EQ(&PlayerBarControl::GetColorInfo("layout.nowhere"), &LayoutColorInfo::Default());
  // The avatar spans its zoom within its frame.
  EXPECT_NEAR(bar->avatarRectTransform->anchorMax().x, 1.2f, 1e-5);
  ASSERT_TRUE(w.world.StepUntil([&] { return bar->avatarLoader->Sprite() != nullptr; }, 300));

  // A card change reaches the bar through the change listener.
  w.user->qylcard.SetInfo({}, {}, "bio.steady.1", "bio.tides.2", {}, std::string("layout.dusk"));
  // No frame is stepped after SetInfo, so the listener has to update the texts and colours within
  // that call.
  EXPECT_EQ(Text("PlayerBar/Bar/BioBG/Bio"), "Steady Tide Reader");
  EXPECT_EQ(bar->bioText->color(), PlayerBarControl::GetColorInfo("layout.dusk").fgColor);
}

TEST_F(PlayerBar, APressShowsTheOwnCardAndTheLocksGoBack0Point8SecondsLaterThenTheCloseHidesIt) {
  auto permissions = engine::testing::ScriptedPermissions::Install();
  for (const std::string& name : BluetoothScan::RequiredPermissions()) permissions->granted.insert(name);
  Place();
  // Read before the press and again after the locks go back: the first show sets this flag.
  EXPECT_FALSE(SaveManagement::Current().LoadBool(PlayerBarControl::kExchangeCardPopupShown, false));
  ASSERT_TRUE(w.Tap("PlayerBar/Bar"));
  EXPECT_TRUE(bar->isQylcardShown());
  EXPECT_EQ(CardsWorld::TouchCount(), 1);
  EXPECT_EQ(CardsWorld::BackCount(), 1);
  // The shown state and both locks are already checked above; the card itself is waited for, as
  // qylcard() may be null until its template has loaded.
  ASSERT_TRUE(w.world.StepUntil([&] { return bar->qylcard() != nullptr; }, 300));
  EXPECT_TRUE(dynamic_cast<DSQylcardControl*>(bar->qylcard())) << "the aurora layout has the shadow";
  EXPECT_TRUE(static_cast<DSQylcardControl*>(bar->qylcard())->EnableGyro);
  EXPECT_TRUE(bar->qylcardToSend() && bar->selfQylcard());
  EXPECT_EQ(bar->qylcard()->usernameText->text(), "Mara");
  EXPECT_EQ(bar->qylcardAssetRef()->Key(), "qylcard.aurora");
  // No exchanged cards: the holder button neither shows nor takes touches.
  EXPECT_EQ(bar->cardHolderButtonCanvas->alpha(), 0);
  // Finding the same object under the new path shows that the bar was moved into the card layer,
  // not copied there.
  EXPECT_EQ(CardsWorld::Find("PlayerBar/CardLayer/Target/Bar"), &bar->rectTransform->gameObject());

  // Only the touch count is waited for, so the check after it also demands that the back lock is
  // given back no later than the touch lock.
  ASSERT_TRUE(w.world.StepUntil([] { return CardsWorld::TouchCount() == 0; }, 300));
  ExpectNoLocks("after the show");
  EXPECT_TRUE(SaveManagement::Current().LoadBool(PlayerBarControl::kExchangeCardPopupShown, false));
  EXPECT_TRUE(bar->qylcard()->hiResBGAssetRef()) << "the shown card loads its high-resolution art";
  // The first show's tutorial lies over the card until it is closed.
  ASSERT_TRUE(w.world.StepUntil([] { return CardsWorld::Find("exchange.permissionWindow") != nullptr; }, 300));
  ASSERT_TRUE(w.Tap("exchange.permissionWindow/Panel/Buttons/Close"));
  ASSERT_TRUE(w.world.StepUntil([] { return !WindowControl::HasActiveWindow(); }, 300));

  // A second press while the card shows does nothing.
  bar->ShowQylcard();
  w.world.Step();
  // Had the repeated call taken the locks again, the counts would be above 0 here.
  ExpectNoLocks("second press");

  ASSERT_TRUE(w.Tap("PlayerBar/CardLayer/Target/Close"));
  EXPECT_FALSE(bar->isQylcardShown());
  EXPECT_EQ(CardsWorld::Find("PlayerBar/Bar"), &bar->rectTransform->gameObject()) << "back in its place";
  // The shown state ends with the tap, but the card, its asset reference and the layer are
  // expected to be gone only after this half second.
  w.world.StepFor(0.5);
  EXPECT_EQ(bar->qylcard(), nullptr);
  EXPECT_FALSE(bar->qylcardAssetRef());
  EXPECT_FALSE(bar->cardLayer->activeSelf());
  ExpectNoLocks("after the hide");
}

TEST_F(PlayerBar, ACardTemplateThatDoesNotLoadLeavesTheBarAsItWasAndGivesTheLocksBack) {
  // A layout the catalogue lacks.
  for (const char* layout : {"layout.nowhere"}) {
    w.user->qylcard.layoutId = layout;
    // Placed once, after the layout is set, so the bar meets the unknown layout from its start.
    if (!bar) Place();
    ASSERT_TRUE(w.Tap("PlayerBar/Bar")) << layout;
    ASSERT_TRUE(w.world.StepUntil([&] { return !bar->isQylcardShown(); }, 300)) << layout;
    w.world.Step();
    ExpectNoLocks(layout);
    EXPECT_EQ(bar->qylcard(), nullptr);
    EXPECT_FALSE(bar->qylcardAssetRef());
    // Found at its usual path, so a failed load does not leave the bar in the card layer.
    EXPECT_EQ(CardsWorld::Find("PlayerBar/Bar"), &bar->rectTransform->gameObject());
  }
  // A layout id that cannot be a key is never looked up; a card without a layout never opens.
  for (const char* layout : {"layout/../x", ""}) {
    w.user->qylcard.layoutId = layout;
    ASSERT_TRUE(w.Tap("PlayerBar/Bar"));
    // Checked without a wait, unlike the unknown layout above: these ids are turned down at the
    // press, before a load could begin.
    EXPECT_FALSE(bar->isQylcardShown()) << layout;
    ExpectNoLocks(layout);
  }
}

TEST_F(PlayerBar, TheDefaultNameAsksForANewNameAndRefusesAnInvalidOneWithoutARequest) {
  w.user->username = "New Tovrak#3301";
  Place();
  EXPECT_EQ(Text("PlayerBar/Bar/Name"), "New Tovrak");
  PlayerBarControl::SetVisible(false);
  ASSERT_TRUE(w.Tap("PlayerBar/Bar"));
  w.world.StepFor(0.3);
  ASSERT_TRUE(CardsWorld::Find("Popup.Input")) << "the rename prompt opens even while the bar is hidden";
  EXPECT_FALSE(bar->isQylcardShown());
  ASSERT_TRUE(w.Tap("Popup.Input/Panel/InputField"));
  // The tap before this gives the field the focus, which the typed text needs. The underscore
  // makes the name one that RenameRule refuses.
  w.ui.Type(engine::TextEdit::Typed("Mara_Lee"));
  w.world.Step();
  ASSERT_TRUE(w.Tap("Popup.Input/Panel/WithCancelButton/Confirm"));
  w.world.StepFor(0.4);
  engine::GameObject* message = CardsWorld::Find("Popup.Message");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->GetComponent<WindowControl>()->tipTextText->text(), "Please enter a valid name.");
  // The stored name keeps its hash and digits; only the shown one is cut.
  EXPECT_EQ(w.user->username, "New Tovrak#3301");
}

TEST_F(PlayerBar, TheLocksAreHeldUntil0Point8SecondsOfTheGameClockAfterTheCardShows) {
  Place();
  // With 0.1 s of game time to a frame, frames can be counted as time: 6 frames are 0.6 s, still
  // inside the 0.8 s, and 4 more make 1.0 s, past it.
  GameClock::Current().SetDeltaTime(0.1f);
  ASSERT_TRUE(w.Tap("PlayerBar/Bar"));
  // A running show tween marks the moment the card shows, so the time spent loading is not
  // counted.
  ASSERT_TRUE(w.world.StepUntil([&] { return !bar->showQylcardAnim->tweenInfos().front()->isOver; }, 300));
  w.world.StepFrames(6);
  EXPECT_EQ(CardsWorld::TouchCount(), 1) << "0.6 s after the show";
  EXPECT_EQ(CardsWorld::BackCount(), 1);
  w.world.StepFrames(4);
  EXPECT_EQ(CardsWorld::TouchCount(), 0);
  EXPECT_EQ(CardsWorld::BackCount(), 0);
}

TEST_F(PlayerBar, OnATabletTheCardTargetAndTheIncomingCardAreScaledDown) {
  Place();
  engine::Runtime::Current().Get<engine::CanvasSystem>().SetScreenSize({1536, 2048});
  PlayerBarControl::UpdateQylcardTarget();
  // Width over height is 1536 / 2048 = 0.75, so the divisor is 0.667 + 0.5 = 1.167 and s is 0.857.
  // At 1080 x 1920 the ratio is 0.5625, the divisor exactly 1 and the scale 1, as the end of the
  // test expects.
  const float s = 1 / (0.75f / 9 * 8 + 0.5f);
  EXPECT_NEAR(s, 0.857f, 1e-3);
  EXPECT_NEAR(bar->qylcardTarget->localScale().x, s, 1e-5);
  EXPECT_NEAR(bar->exchangeCardBGTransform->localScale().y, s, 1e-5);
  const float c = s * 0.6048387f;
  EXPECT_NEAR(bar->incomeCardTransform->localScale().x, c, 1e-5);
  // Half the scaled height of 2078 plus a margin of 100: c is 0.518, so y is about 638.6. The way
  // out below mirrors this with its own scale and a negative sign, about -286.5.
  EXPECT_NEAR(bar->incomeCardTransform->anchoredPosition().y, c * 2078 * 0.5f + 100, 1e-3);
  EXPECT_NEAR(bar->incomeCardAnim->target3.x, s * 0.2093929f, 1e-5);
  EXPECT_NEAR(bar->incomeCardOutAnim->target2.y, s * 0.2093929f * -2078 * 0.5f - 100, 1e-3);
  EXPECT_NEAR(bar->hintDotAnim->target.x, 142 * s, 1e-3);
  engine::Runtime::Current().Get<engine::CanvasSystem>().SetScreenSize({1080, 1920});
  // Going back to the phone size must give 1 again, so the scale has to be set from the screen
  // size and not multiplied onto the last one.
  PlayerBarControl::UpdateQylcardTarget();
  EXPECT_FLOAT_EQ(bar->qylcardTarget->localScale().x, 1);
}

TEST_F(PlayerBar, ShowAndHideTweensPlayOnlyOnAChangeAndTheFastSwitchStopsBoth) {
  Place();
  PlayerBarControl::SetVisible(true);
  w.world.Step();
  // A show tween that is still over means that asking for the state the bar already has started
  // nothing.
  EXPECT_TRUE(bar->showTween->tweenInfos().front()->isOver) << "shown already";
  PlayerBarControl::SetVisible(false);
  PlayerBarControl::SetVisible(false);
  w.world.Step();
  EXPECT_FALSE(bar->hideTween->tweenInfos().front()->isOver);
  PlayerBarControl::SetVisibleFast(true);
  // No frame passes after the fast switch, so it must end the running hide tween itself; left
  // running, that tween could go on to hide the bar again.
  EXPECT_TRUE(bar->hideTween->tweenInfos().front()->isOver);
  EXPECT_EQ(bar->selfCanvasGroup->alpha(), 1);
  EXPECT_TRUE(bar->isShown());
  // Progress 0 puts the bar its own height plus 49 away from its place, and progress 1 puts it at
  // 0.
  bar->SetShowProgress(0);
  EXPECT_FLOAT_EQ(bar->rectTransform->anchoredPosition().y, PlayerBarTemplate::kBarHeight + 49);
  bar->SetShowProgress(1);
  EXPECT_FLOAT_EQ(bar->rectTransform->anchoredPosition().y, 0);
}

TEST_F(PlayerBar, AnAvatarIdThatNamesATemplateIsAFailedLoadAndTheImageStaysEmpty) {
  w.user->qylcard.avatarId = "qylcard.dusk";
  Place();
  // A fixed wait, because an empty image is also what a load still under way looks like, so there
  // is no change to wait for.
  w.world.StepFor(0.5);
  EXPECT_EQ(bar->avatarLoader->Sprite(), nullptr);
  // The same clash the other way round: a key that exists, asked for as the wrong kind of asset.
  // The test took this reference itself and releases it at the end.
  auto clash = AssetStore::Current().Get<behaviours::TemplateAsset>("layout.dusk");
  ASSERT_TRUE(w.world.StepUntil([&] { return clash->IsReadyOrFailed(); }, 100));
  EXPECT_TRUE(clash->IsFailed()) << "a sprite's key is no template";
  clash->Release();
}

}  // namespace
}  // namespace qylvane
