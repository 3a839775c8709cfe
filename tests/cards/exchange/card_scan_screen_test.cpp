/*
 * Checks the card scan screen: first its rules for the time limit, the status text and the
 * advertised name, then the screen itself on a game booted offline. ScanWorld puts the game on
 * phone A of a simulated air. A test may make phone B advertise, then enters the screen, taps
 * Start and steps game time while reports become lines. The last test also draws the screen to a
 * software target and saves the picture.
 */
#include <gtest/gtest.h>

#include "cards/exchange/bluetooth_scan.h"
#include "cards/exchange/card_scan_control.h"
#include "core/app/game_manager.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/bluetooth/ble_radio.h"
#include "engine/core/random.h"
#include "engine/testing/simulated_air.h"
#include "engine/testing/software_render_target.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "frontend/boot/game_boot.h"
#include "tests/support/screenshot.h"

namespace qylvane {
namespace {

using engine::testing::SimulatedAir;
using engine::testing::SimulatedRadio;
using engine::testing::TestWorld;
using engine::testing::WidgetDriver;

TEST(CardScanRules, TheScanLastsLongerWithEveryReport) {
  const struct {
    int cardCount;
    double limit;
  } cases[] = {{1, 6}, {2, 9}, {3, 10}, {4, 10.5}, {13, 11.538461538461538}};
  // The limits fit 12 - 6 / n: 6 seconds for n = 1, 9 for 2, 10.5 for 4. They grow with each
  // report but stay under 12. The first argument is added on top, 2.5 + 6 = 8.5 below.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RividuzControl::ScanLimit(0, c.cardCount), c.limit) << c.cardCount;
  EXPECT_DOUBLE_EQ(RividuzControl::ScanLimit(2.5, 1), 8.5);
  // 4.25 lies exactly between two tenths and goes to the even one, 4.2.
  EXPECT_EQ(RividuzControl::ScanningText(4.25), "Scanning... 4.2");
  EXPECT_EQ(RividuzControl::ScanningText(6), "Scanning... 6.0");
}

TEST(CardScanRules, ATypedNameIsAdvertisedAsBase64) {
  const struct {
    const char* typed;
    const char* token;
  } cases[] = {{"QUJD", "QUJD"}, {"abc", "YWJj"},      {"123456", "MTIzNDU2"},
               {"QUI=", "QUI="}, {"QUJ=", "UVVKPQ=="}, {"名前", "5ZCN5YmN"}};
  // Text that is already valid Base64 is kept; anything else is encoded from its bytes, so abc
  // becomes YWJj. QUJ= looks valid, but its last letter sets bits that strict padding requires to
  // be zero, so it is encoded as text.
  for (const auto& c : cases) EXPECT_EQ(RividuzControl::AdvertisableName(c.typed), c.token) << c.typed;
}

// The game booted on phone A of an air where phone B runs this screen too.
struct ScanWorld {
  TestWorld world;
  std::shared_ptr<SimulatedAir> air = SimulatedAir::Create();
  std::shared_ptr<SimulatedRadio> a = air->AddPhone("phone-a", "AA");
  std::shared_ptr<SimulatedRadio> b = air->AddPhone("phone-b", "BB");
  WidgetDriver ui{world};

  ScanWorld() {
    GameBoot::Options boot;
    boot.online = false;
    boot.startUpSteps = false;
    GameBoot::Boot(boot);
    engine::BleService::Current().SetRadio(a);
    air->SetRepeatFrames(30);
    // A fixed seed makes the random name the same on every run.
    world.runtime().Get<engine::Random>().SetSeed(7);
  }

  RividuzControl* Enter() {
    // EXPECT rather than ASSERT, because this function returns a value; a screen that is not found
    // comes back as null, and the callers assert on it.
    EXPECT_TRUE(GameManager::CurrentSceneManager()->StartNextScene(RividuzControl::kSceneName, 0));
    EXPECT_TRUE(world.StepUntil([] { return WidgetDriver::Find("CardScan") != nullptr; }));
    world.StepFrames(3);
    engine::GameObject* root = WidgetDriver::Find("CardScan");
    return root ? root->GetComponent<RividuzControl>() : nullptr;
  }

  void AdvertiseOnB(const std::string& typed) {
    b->Initialize(true, true, nullptr, nullptr);
    world.Step();
    ASSERT_TRUE(b->SetPeripheralName(*BluetoothScan::AdvertisedName(RividuzControl::AdvertisableName(typed))));
    ASSERT_TRUE(b->StartAdvertising({}, nullptr));
    world.Step();
  }

  static std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    engine::GameObject* panel = WidgetDriver::Find("CardScan/List/Lines");
    if (!panel) return lines;
    for (engine::GameObject* line : panel->children()) {
      if (line->IsDestroyed()) continue;
      auto* info = line->GetComponent<CardInfo>();
      // A line without its text counts as "?", so it fails a comparison instead of dropping out of
      // the list.
      lines.push_back(info && info->text ? info->text->text() : "?");
    }
    return lines;
  }
};

TEST(CardScanScreen, AScanListsAnotherPhoneRunningTheScreenUntilItsTimeIsUp) {
  ScanWorld w;
  w.AdvertiseOnB("QUJD");
  RividuzControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(BluetoothScan::IsActive()) << "the screen sets the radio up as it starts";

  ASSERT_TRUE(w.ui.Tap("CardScan/Start"));
  w.world.StepFrames(3);
  // An empty name becomes a random six-digit number, advertised behind the tag.
  const std::string typed = screen->clientName->text();
  ASSERT_EQ(typed.size(), 6u);
  EXPECT_TRUE(w.a->advertising());
  EXPECT_EQ(BluetoothScan::TokenFromName(w.a->peripheralName()), RividuzControl::AdvertisableName(typed));
  EXPECT_TRUE(w.a->scanning());

  // Phone B is heard every half second: every report is a line and lengthens the scan.
  w.world.StepFor(2.1);
  const auto lines = ScanWorld::Lines();
  ASSERT_GE(lines.size(), 3u);
  for (const auto& line : lines) EXPECT_EQ(line, "QUJD");
  // The count stands at 1 before any report, which is the n = 1 case of the limit; each line adds
  // one.
  EXPECT_EQ(screen->cardCount(), static_cast<int>(lines.size()) + 1);
  EXPECT_EQ(screen->statusText->text().rfind("Scanning... ", 0), 0u);

  // B walks away: the scan ends at its limit with both sides stopped.
  w.air->SetOutOfRange(*w.b, true);
  // Twelve seconds is above the limits the reports lead to, so the scan is over whatever their
  // number.
  w.world.StepFor(12);
  EXPECT_EQ(screen->statusText->text(), RividuzControl::kDoneText);
  EXPECT_FALSE(w.a->scanning());
  EXPECT_FALSE(w.a->advertising());

  // Pressing again starts afresh with an empty list; with nobody near the countdown starts at 6.0.
  ASSERT_TRUE(w.ui.Tap("CardScan/Start"));
  w.world.StepFrames(3);
  EXPECT_TRUE(ScanWorld::Lines().empty());
  EXPECT_EQ(screen->clientName->text(), typed);
  EXPECT_EQ(screen->statusText->text().substr(0, 15), "Scanning... 6.0");
  w.world.StepFor(6.1);
  EXPECT_EQ(screen->statusText->text(), RividuzControl::kDoneText);
  EXPECT_TRUE(ScanWorld::Lines().empty());
}

TEST(CardScanScreen, ANameTooLongToAdvertiseIsToldAndNothingStarts) {
  ScanWorld w;
  RividuzControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  // With its spaces this is not Base64, so its 33 bytes are encoded as text, past the 15 a name
  // can carry behind the tag.
  screen->clientName->SetText("a name far too long for an advert");
  ASSERT_TRUE(w.ui.Tap("CardScan/Start"));
  w.world.Step();
  EXPECT_FALSE(w.a->advertising());
  EXPECT_FALSE(w.a->scanning());
  EXPECT_NE(screen->statusText->text().find("too long"), std::string::npos);
}

TEST(CardScanPicture, TheScreenWithTheNamesItHeard) {
  engine::testing::SoftwareRenderTarget target(1080, 1920);
  ASSERT_TRUE(target.ok()) << target.error();
  ScanWorld w;
  engine::SdlDraw draw(target.renderer(), testing::UseSdlTextMeasurer());
  engine::SdlCanvasRenderer renderer(draw);
  w.AdvertiseOnB("QUJD");
  RividuzControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  screen->clientName->SetText("phoneA");
  ASSERT_TRUE(w.ui.Tap("CardScan/Start"));
  // At one report per half second, 1.6 seconds is enough for the three lines expected below.
  w.world.StepFor(1.6);
  renderer.Draw();
  const auto saved = testing::SaveScreenshot(target.renderer(), "card_scan.png");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_GE(ScanWorld::Lines().size(), 3u);
}

}  // namespace
}  // namespace qylvane
