// The exchange screen: a scripted slide that is too short and one that starts the exchange, the queue
// of incoming cards with its counter (a card whose template does not load included), the end that
// waits for the queue, and the screen drawn during an exchange (exchange_screen.png).
#include "cards/exchange/exchange_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/bar/player_bar_control.h"
#include "cards/bar/player_bar_template.h"
#include "cards/exchange/bluetooth_scan.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/core/templates.h"
#include "engine/input/input.h"
#include "engine/testing/scripted_permissions.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/cards/cards_world.h"
#include "tests/cards/exchange/finger.h"
#include "tests/support/screenshot.h"

namespace qylvane {
namespace {

using engine::TouchPhase;
using testing::CardsWorld;

// The player bar placed and its card shown (the first-show tutorial already seen), a finger feed
// for the exchange's slide, which sits on the bar's card layer.
struct ScreenRig {
  CardsWorld w;
  testing::Finger finger{w.world, w.ui};
  PlayerBarControl* bar = nullptr;
  ExchangeCardUIControl* screen = nullptr;

  // `safeInset`: the screen's bottom that a notch or home indicator covers.
  explicit ScreenRig(bool withSession = false, float safeInset = 0) {
    finger.feed->safeInset = safeInset;
    CardsWorld::TutorialSeen();
    bar = engine::Instantiate(PlayerBarTemplate::kKey)->GetComponent<PlayerBarControl>();
    w.world.Step();
    screen = CardsWorld::Find("PlayerBar/CardLayer/Target/Exchange")->GetComponent<ExchangeCardUIControl>();
    // Without the session these tests drive the screen's side only.
    if (!withSession) screen->exchangeCardControl = nullptr;
    finger.Tap("PlayerBar/Bar");
    EXPECT_TRUE(w.world.StepUntil([&] { return bar->qylcard() && CardsWorld::TouchCount() == 0; }, 300));
    w.world.StepFor(0.3);
  }
  void Slide(const std::vector<float>& ys) { finger.Slide(ys); }
  float CardY() const { return screen->cardContent->anchoredPosition().y; }
  static ReceivedCardInfo Card(const std::string& name, const std::string& layout) {
    ReceivedCardInfo card;
    card.userId = name;
    card.userName = name + "#1";
    card.token = name;
    card.qylcard = CardsWorld::Exchanged(1, name, "2026-03-01 10:00:00", layout).qylcard;
    return card;
  }
};

TEST(ExchangeScreen, AShortSlideGoesBackAndALongOneSendsTheCardWithTheLocksHeldToTheEnd) {
  ScreenRig rig;
  rig.Slide({1.0f, 1.9f});
  EXPECT_EQ(rig.CardY(), 0);
  EXPECT_STREQ(rig.screen->phase(), "idle");
  EXPECT_EQ(CardsWorld::TouchCount(), 0);
  EXPECT_EQ(CardsWorld::BackCount(), 0);

  rig.Slide({60, 120, 180, 240});
  EXPECT_STREQ(rig.screen->phase(), "exchanging");
  EXPECT_EQ(CardsWorld::TouchCount(), 1) << "held through the exchange";
  EXPECT_EQ(CardsWorld::BackCount(), 1);
  rig.finger.Back();
  EXPECT_TRUE(rig.bar->isQylcardShown()) << "no way back during the exchange";
  // The copy starts where the card was let go and flies off the top; the running background fades in.
  EXPECT_NEAR(rig.screen->cardToSend->anchoredPosition().y,
              rig.screen->cardContent->anchoredPosition().y - 1920 * 0.5f - 2078 * 0.6f * 0.5f, 5);
  EXPECT_FLOAT_EQ(rig.screen->cardToSend->localScale().y, 0.6f);
  rig.w.world.StepFor(0.7);
  EXPECT_GT(rig.screen->cardToSend->anchoredPosition().y, -1);
  EXPECT_FLOAT_EQ(
      CardsWorld::Find("PlayerBar/CardLayer/ExchangeBG/Running")->GetComponent<engine::CanvasGroup>()->alpha(), 1);
  // Without a session the send ends as a failure: the failed end, then the locks go back.
  rig.w.world.StepFor(ExchangeCardUIControl::kSendSeconds - 0.7 + 0.1);
  EXPECT_STREQ(rig.screen->phase(), "failed");
  rig.w.world.StepFor(0.6);
  EXPECT_EQ(CardsWorld::TouchCount(), 0);
  EXPECT_EQ(CardsWorld::BackCount(), 0);
  // A touch outside the card does nothing.
  rig.finger.Press(TouchPhase::Began, 540, 60, 2);
  EXPECT_EQ(CardsWorld::TouchCount(), 0);
  // After it the back key leads back to the menu.
  rig.finger.Back();
  EXPECT_FALSE(rig.bar->isQylcardShown());
  rig.w.world.StepFor(0.5);
  EXPECT_FALSE(rig.bar->cardLayer->activeSelf());
}

TEST(ExchangeScreen, TheCopyFliesOutPastTheSafeAreasInsetToo) {
  for (float inset : {0.0f, 90.0f}) {
    SCOPED_TRACE(inset);
    ScreenRig rig(false, inset);
    EXPECT_FLOAT_EQ(rig.screen->cardOutTween->target2.y, inset);
  }
}

TEST(ExchangeScreen, CardsComeInOneByOneWithTheCounterAndTheEndWaitsForThem) {
  ScreenRig rig;
  rig.screen->selfCardCanvasGroup->SetAlpha(1);
  rig.screen->AddCards({ScreenRig::Card("Ivo", "layout.tide"), ScreenRig::Card("Nobody", "layout.nowhere"),
                        ScreenRig::Card("Lena", "layout.dusk")});
  rig.screen->ExchangeOver(true, kit::InputLock::Take());
  std::vector<std::pair<std::string, double>> seen;
  const double start = engine::Time::Current().time();
  std::string last = "0";
  for (int i = 0; i < 400 && std::string(rig.screen->phase()) != "over"; ++i) {
    const std::string now = rig.screen->countText->text();
    if (now != last) seen.emplace_back(now, engine::Time::Current().time() - start);
    last = now;
    rig.w.world.Step(0.02);
  }
  ASSERT_EQ(seen.size(), 3u) << "the card that does not load still counts and the queue goes on";
  EXPECT_EQ(seen[0].first, "+1");
  EXPECT_EQ(seen[2].first, "+3");
  // Each card holds its slot for 0.5 s from its dequeue, its loading included: the third is taken
  // 1 s in, and the end comes 0.4 s after the last slot.
  EXPECT_GE(seen[1].second, 0.5 - 1e-6);
  EXPECT_GE(seen[2].second, 1.0 - 1e-6);
  EXPECT_GE(engine::Time::Current().time() - start, 1.9 - 1e-6);
  EXPECT_EQ(rig.screen->countTextOnButton->text(), "+3");
  EXPECT_STREQ(rig.screen->phase(), "over");
  // The own copy went as the first card dropped past it, each earlier card as the next one passed it,
  // and the card that did not load left nothing hanging.
  EXPECT_EQ(rig.screen->selfCardCanvasGroup->alpha(), 0);
  int left = 0;
  for (engine::GameObject* child : rig.bar->incomeCardTransform->gameObject().children())
    left += child->GetComponent<IncomeCardControl>() ? 1 : 0;
  EXPECT_EQ(left, 1);
  rig.w.world.StepFor(2.8);
  EXPECT_EQ(CardsWorld::TouchCount(), 0);
  EXPECT_EQ(CardsWorld::BackCount(), 0);
}

TEST(ExchangeScreen, EachEndFadesInItsBackgroundBringsTheCardBackAndGivesTheLocksBackInItsTime) {
  struct Case {
    const char* name;
    bool succeed;
    bool withCard;
    const char* phase;
    const char* background;
    double release;
  };
  for (const Case& c :
       {Case{"cards", true, true, "over", "Over", 2.67}, Case{"none met", true, false, "overEmpty", "OverZero", 2.67},
        Case{"failed", false, false, "failed", "Failed", 0.5}}) {
    SCOPED_TRACE(c.name);
    ScreenRig rig;
    // As the session leaves it: the card up where the slide took it, the running background in.
    rig.screen->cardContent->SetAnchoredPosition({0, 240});
    rig.screen->exchangeCardBGAnim->Play();
    rig.w.world.StepFor(0.5);
    auto* running = CardsWorld::Find("PlayerBar/CardLayer/ExchangeBG/Running")->GetComponent<engine::CanvasGroup>();
    ASSERT_FLOAT_EQ(running->alpha(), 1);
    if (c.withCard) rig.screen->AddCards({ScreenRig::Card("Ivo", "layout.tide")});
    rig.screen->ExchangeOver(c.succeed, kit::InputLock::Take());
    rig.w.world.StepFor(c.withCard ? 1.5 : 0.05);
    EXPECT_STREQ(rig.screen->phase(), c.phase);
    EXPECT_EQ(rig.screen->countText->text(), c.withCard ? "+1" : "0");
    rig.w.world.StepFor(0.45);
    auto* shown = CardsWorld::Find(std::string("PlayerBar/CardLayer/ExchangeBG/") + c.background)
                      ->GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(shown->alpha(), 1);
    EXPECT_LT(running->alpha(), 0.2f);
    EXPECT_FLOAT_EQ(rig.screen->cardContent->anchoredPosition().y, 0) << "the card is back in its place";
    rig.w.world.StepFor(c.release);
    EXPECT_EQ(CardsWorld::TouchCount(), 0);
    EXPECT_EQ(CardsWorld::BackCount(), 0);
  }
}

TEST(ExchangeHelpWindow, TheNearbyDevicesTextFromLevel31AndTheSettingsButtonClosesItOnceGranted) {
  for (int version : {30, 31}) {
    SCOPED_TRACE(version);
    CardsWorld w;
    auto permissions = engine::testing::ScriptedPermissions::Install();
    permissions->version = version;
    engine::Instantiate(ExchangeCardControl::kPermissionWindow);
    w.world.StepFor(0.3);
    const std::string window = ExchangeCardControl::kPermissionWindow;
    EXPECT_TRUE(CardsWorld::Find(window + "/Panel/BluetoothAndroid")->activeSelf());
    EXPECT_EQ(CardsWorld::Find(window + "/Panel/NearbyDevices")->activeSelf(), version > 30);
    EXPECT_FALSE(CardsWorld::Find(window + "/Panel/BluetoothOther")->activeSelf());
    // Settings opened, still refused: the window stays; granted there: it closes itself.
    ASSERT_TRUE(w.Tap(window + "/Panel/Buttons/Settings"));
    w.world.StepFor(0.6);
    EXPECT_EQ(permissions->settingsOpened, 1);
    EXPECT_TRUE(CardsWorld::Find(window));
    EXPECT_EQ(CardsWorld::TouchCount(), 0);
    for (const std::string& name : BluetoothScan::RequiredPermissions()) permissions->granted.insert(name);
    ASSERT_TRUE(w.Tap(window + "/Panel/Buttons/Settings"));
    w.world.StepFor(0.8);
    EXPECT_FALSE(CardsWorld::Find(window));
  }
}

TEST(ExchangeScreen, TheScreenDuringAnExchange) {
  engine::testing::SoftwareRenderTarget target{1080, 1920};
  ASSERT_TRUE(target.ok()) << target.error();
  ScreenRig rig;
  std::shared_ptr<engine::SdlFontSet> fonts;
  if (auto created = engine::SdlTextMeasurer::Create()) {
    fonts = (*created)->fonts();
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
        std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
  }
  rig.Slide({60, 120, 180, 240});
  rig.screen->AddCards({ScreenRig::Card("Ivo", "layout.tide")});
  // Drawn while the card is away and the first incoming card is shown.
  rig.w.world.StepFor(0.8);
  EXPECT_EQ(rig.screen->countText->text(), "+1");
  EXPECT_STREQ(rig.screen->phase(), "exchanging");
  engine::SdlDraw draw(target.renderer(), fonts);
  engine::SdlCanvasRenderer renderer(draw);
  renderer.Draw();
  const auto saved = testing::SaveScreenshot(target.renderer(), "exchange_screen.png");
  ASSERT_TRUE(saved.ok()) << saved.error();
}

}  // namespace
}  // namespace qylvane
