// The data-transfer panel on the start screen against the local game server: the agreement unlocks
// the receive button only once read to its end, and "inherit_data" ends in its three outcomes: a
// refused code asks again and never restarts, a good code restarts at the first scene with the other
// player's data, a lost connection says so and stays.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/scroll_rect.h"
#include "frontend/gate/get_server_config.h"
#include "frontend/start/data_trans.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "tests/frontend/start/start_world.h"
#include "ui/popups/code_window_control.h"

namespace qylvane {
namespace {

using testing::DevServer;
using testing::FrontWorld;
using testing::ScratchDir;
using testing::StartWorld;

// Root path of the transfer panel; the widget lookups in this fixture and its tests append child
// names such as "/Receive" or "/Agreement" to it.
constexpr const char* kPanel = "GameStart/AccountSettings/Panel/ExtraArea/DataTrans";

// Each test begins with the start screen loaded and its account panel open, and then goes through
// the same controls a player would: scroll the agreement, tap receive, type a code, answer the
// window.
class DataTransLive : public ::testing::Test {
 protected:
  // The cache folder is new, so the start stops at the size prompt and has to be confirmed before
  // loading can end. A constructor cannot use the ASSERT macros, which return from the function,
  // so failures here are noted and the set-up goes on.
  DataTransLive() : s(server, cache.path()) {
    GameStart* start = s.Enter();
    EXPECT_TRUE(start);
    EXPECT_TRUE(s.ConfirmDownload());
    EXPECT_TRUE(s.Await([start] { return start->loadOver(); }));
    s.w.world.StepFor(1);
    EXPECT_TRUE(s.w.Tap("GameStart/Account/Open"));
  }

  static engine::Button& Receive() {
    return *engine::testing::WidgetDriver::Find(std::string(kPanel) + "/Receive")->GetComponent<engine::Button>();
  }
  // Position 0 is the end of the text and 1 its top. The two frames let the panel see the new
  // position before a caller looks at the button.
  void ReadToTheEnd() {
    auto* scroll =
        engine::testing::WidgetDriver::Find(std::string(kPanel) + "/Agreement")->GetComponent<engine::ScrollRect>();
    scroll->SetVerticalNormalizedPosition(0);
    s.w.world.StepFrames(2);
  }
  // Taps receive and types the code into the window it opens.
  bool Send(const std::string& code) {
    // False means a tap failed or the window on top is not the code window, so the tests assert on
    // the result before waiting for an outcome.
    if (!s.w.Tap(std::string(kPanel) + "/Receive")) return false;
    s.w.world.StepFor(0.3);
    auto* window = dynamic_cast<CodeWindowControl*>(FrontWorld::TopWindow());
    if (!window) return false;
    window->inputField->SetText(code);
    s.w.world.Step();
    return s.w.TapWindow("Confirm");
  }
  // Satisfied by whichever window comes up, so the tests compare its text afterwards to tell a
  // refusal from a success.
  bool AwaitWindow() {
    return s.Await([] { return FrontWorld::TopWindow() != nullptr; });
  }

  // The member initializer needs a single expression, hence the lambda that is called on the spot.
  // The order of the members matters: s is built from server and cache, and is destroyed before
  // them.
  DevServer server{[] {
    DevServer::Options options;
    options.contentDir = testing::kDemoPack;
    return options;
  }()};
  ScratchDir cache;
  StartWorld s;
};

TEST_F(DataTransLive, TheAgreementUnlocksTheReceiveButtonOnceReadToTheEnd) {
  ASSERT_TRUE(FrontWorld::Shown(kPanel));
  EXPECT_FALSE(Receive().interactable());
  auto* scroll =
      engine::testing::WidgetDriver::Find(std::string(kPanel) + "/Agreement")->GetComponent<engine::ScrollRect>();
  scroll->SetVerticalNormalizedPosition(0.5f);
  s.w.world.StepFrames(2);
  EXPECT_FALSE(Receive().interactable()) << "half way";
  ReadToTheEnd();
  EXPECT_TRUE(Receive().interactable());
  const std::string label =
      engine::testing::WidgetDriver::Find(std::string(kPanel) + "/Receive/Label")->GetComponent<engine::Text>()->text();
  EXPECT_EQ(label, MultiLanguageService::GetLocaleText("account.dataTrans"));
  scroll->SetVerticalNormalizedPosition(1);
  s.w.world.StepFrames(2);
  EXPECT_TRUE(Receive().interactable()) << "it stays unlocked";
}

TEST_F(DataTransLive, ARefusedCodeAsksAgainAndNeverRestarts) {
  ReadToTheEnd();
  // No transfer code was added to this test's server, so it has none to match this one.
  ASSERT_TRUE(Send("ABCDEF"));
  ASSERT_TRUE(AwaitWindow());
  EXPECT_EQ(FrontWorld::TopWindowText(), MultiLanguageService::GetLocaleText("account.dataTransResultFailed"));
  ASSERT_TRUE(s.w.TapWindow("Confirm"));
  EXPECT_NE(dynamic_cast<CodeWindowControl*>(FrontWorld::TopWindow()), nullptr) << "the code is asked for again";
  // Cancelled: nothing is sent.
  ASSERT_TRUE(s.w.TapWindow("Cancel"));
  // Half a second gives a restart or a further window time to show itself before both are ruled
  // out.
  s.w.world.StepFor(0.5);
  EXPECT_EQ(FrontWorld::TopWindow(), nullptr);
  EXPECT_EQ(FrontWorld::ActiveScene(), GameStart::kSceneName);
}

TEST_F(DataTransLive, AGoodCodeRestartsAtTheFirstSceneWithTheOtherPlayersData) {
  // The 777 dots mark this player; the same number is read back at the end to prove whose data
  // arrived.
  const testing::DevUser other = server.CreateUser("Moved Over", 777, 5);
  const std::string code = server.AddTransferCode(other.id);
  ReadToTheEnd();
  ASSERT_TRUE(Send(code));
  auto* panel = engine::testing::WidgetDriver::Find(kPanel)->GetComponent<DataTransControl>();
  EXPECT_TRUE(panel->requestRunning());
  // A second request while the first is still running must be ignored: no code window opens, so
  // the window count stays 0.
  panel->BeginReceive();
  s.w.world.StepFor(0.3);
  EXPECT_EQ(WindowStack::Current().Count(), 0u) << "one transfer at a time";
  ASSERT_TRUE(AwaitWindow());
  EXPECT_EQ(FrontWorld::TopWindowText(), MultiLanguageService::GetLocaleText("account.dataTransResultCompleted"));
  bool restarted = false;
  // Registered before the tap, so the first scene is noted even if the start has moved on from it
  // by the next poll.
  engine::SceneLoader::Current().AddActiveSceneChangedListener([&](const engine::Scene&, const engine::Scene& next) {
    if (next.name == GetServerConfig::kSceneName) restarted = true;
  });
  ASSERT_TRUE(s.w.TapWindow("Confirm"));
  ASSERT_TRUE(s.Await([&] { return restarted; })) << "the first scene again";
  // The fresh start signs in again and loads the transferred data.
  ASSERT_TRUE(s.Await([] { return GameStart::instance() && GameStart::instance()->loadOver(); }))
      << FrontWorld::TopWindowText();
  // Stays empty until the server answers. An error stores -1, which ends the wait as well and then
  // fails the comparison with 777.
  std::optional<int> dots;
  QylvaneServer::FetchUserInfo([&](const User& u) { dots = u.dot; },
                               [&](const QylvaneServer::ErrorResult&) { dots = -1; });
  ASSERT_TRUE(s.Await([&] { return dots.has_value(); }));
  EXPECT_EQ(*dots, 777) << "the signed-in player holds the other player's data";
}

TEST_F(DataTransLive, ALostConnectionSaysSoAndStays) {
  ReadToTheEnd();
  // Stopped only now, after the start has finished, so the transfer is the request that meets the
  // lost connection.
  server.Stop();
  ASSERT_TRUE(Send("ABCDEF"));
  ASSERT_TRUE(s.Await([] {
    return FrontWorld::TopWindowText() == MultiLanguageService::GetLocaleText("system.networkErrorNoReturn");
  }));
  ASSERT_TRUE(s.w.TapWindow("Confirm"));
  s.w.world.StepFor(0.5);
  EXPECT_EQ(FrontWorld::ActiveScene(), GameStart::kSceneName);
  EXPECT_TRUE(FrontWorld::Shown(kPanel));
}

}  // namespace
}  // namespace qylvane
