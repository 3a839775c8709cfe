/*
 * Checks the desktop SDK and the way it opens links, with a launcher that records commands instead
 * of starting them. A link passes from SDKUtils::OpenURL or SDKHelper::PrivacyPolicy through
 * SystemBrowser, which either refuses it or hands an argument list to the launcher. The SDK has to
 * be put in place with SetImplement or Install before the static SDKHelper can forward to it,
 * while platform, version and quit are asked of DesktopSDK directly.
 */
#include "online/sdk/desktop_sdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/app_hooks.h"
#include "engine/testing/test_world.h"
#include "online/sdk/process_launcher.h"
#include "online/sdk/sdk_helper.h"
#include "online/sdk/sdk_utils.h"
#include "online/sdk/system_browser.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;

// Records what would have been started; fails when told to.
class ScriptedLauncher : public ProcessLauncher {
 public:
  std::vector<std::vector<std::string>> launched;
  bool fail = false;
  engine::Result<void> Launch(const std::vector<std::string>& argv) override {
    // A failed launch is not recorded, so the list holds only commands that would have started.
    // The message needs argv to have at least one element.
    if (fail) return engine::Error("cannot start " + argv[0] + ": No such file or directory");
    launched.push_back(argv);
    return {};
  }
};

struct DesktopWorld {
  // Declared first, so that the world is set up before the constructor changes the current
  // SystemBrowser.
  TestWorld world;
  // Shared with SystemBrowser, so a test can still read the record and switch on the failure
  // afterwards.
  std::shared_ptr<ScriptedLauncher> launcher = std::make_shared<ScriptedLauncher>();
  DesktopWorld() { SystemBrowser::Current().SetLauncher(launcher); }
};

TEST(SystemBrowserLinks, OnlyHttpAndHttpsAddressesReachTheOpenerAsOneArgument) {
  DesktopWorld w;
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/a?b=c&d=$(id);x|y`z`", true},
      {"HTTP://example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-https://example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The launcher is shared by all cases, so its record has to be emptied for each one.
    w.launcher->launched.clear();
    EXPECT_EQ(SystemBrowser::Current().Open(c.url).ok(), c.opened);
    if (c.opened)
      EXPECT_EQ(w.launcher->launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
    else
      EXPECT_TRUE(w.launcher->launched.empty());
  }
}

TEST(SystemBrowserLinks, OpenURLLogsARefusedLinkAndABrowserThatWillNotStart) {
  DesktopWorld w;
  SDKUtils::OpenURL("ftp://example.org");
  EXPECT_TRUE(w.world.log().Contains(engine::LogLevel::Error,
                                     "Cannot open the link: not an http or https address: ftp://example.org"));
  // This address passes the check, so the error now comes from the launcher and its text follows
  // the same prefix.
  w.launcher->fail = true;
  SDKUtils::OpenURL("https://example.org");
  EXPECT_TRUE(w.world.log().Contains(engine::LogLevel::Error,
                                     "Cannot open the link: cannot start xdg-open: No such file or directory"));
}

TEST(DesktopSDKAnswers, ItIsInitialisedHasNoOptionalInterfacesAndBuildsAddressesUnderItsServer) {
  DesktopWorld w;
  DesktopSDK::Settings settings;
  settings.serverUrl = "https://game.example.org";
  settings.privacyPolicyUrl = "https://example.org/privacy.html";
  SDKHelper::SetImplement(std::make_shared<DesktopSDK>(settings));
  EXPECT_TRUE(SDKHelper::Initialized());
  EXPECT_FALSE(SDKHelper::LoggedIn());
  EXPECT_EQ(SDKHelper::AccountIdentify(), std::nullopt);
  EXPECT_FALSE(SDKHelper::InterceptChinaMainland());
  EXPECT_EQ(SDKHelper::ResourceVersion(), std::nullopt);
  // The path is put under "/game/" of the configured server.
  EXPECT_EQ(SDKHelper::BuildHttpUrl("kl_login"), "https://game.example.org/game/kl_login");
  EXPECT_TRUE(SDKHelper::GetRequestHeaders("https://game.example.org/game/kl_login").empty());
  EXPECT_FALSE(SDKHelper::ShowStoreReview());
  EXPECT_FALSE(SDKHelper::CheckIfFeatureRequiredBySDK("tovrak"));
  std::optional<bool> jumped;
  // With no store to jump to, the callback gets false during the call itself, so no step is needed
  // here. The quit continuation below also runs at once.
  SDKHelper::JumpToStore([&](bool j) { jumped = j; });
  EXPECT_EQ(jumped, false);
  int nexts = 0;
  SDKHelper::QuitGame([&] { ++nexts; });
  EXPECT_EQ(nexts, 1);

  SDKHelper::PrivacyPolicy();
  EXPECT_EQ(w.launcher->launched,
            (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.org/privacy.html"}}));
  // Lacking an optional interface is a normal answer and must not be logged as an error.
  EXPECT_EQ(w.world.log().Count(engine::LogLevel::Error), 0u);
}

TEST(DesktopSDKAnswers, TheConfigurationPassesAndTheLoginFailsOnTheMainThreadQueue) {
  DesktopWorld w;
  SDKHelper::SetImplement(std::make_shared<DesktopSDK>());
  std::optional<SDKGetConfigResultType> config;
  int failed = 0;
  bool finished = false;
  SDKHelper::GetConfig([&](const SDKGetConfigResult& r) { config = r.type; });
  SDKHelper::Login([&](const std::string&) { finished = true; }, [&] { ++failed; }, nullptr);
  // Neither callback may run inside the call that was given it; both wait for the next step.
  EXPECT_FALSE(config);
  EXPECT_EQ(failed, 0);
  w.world.Step();
  EXPECT_EQ(config, SDKGetConfigResultType::Success);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(finished);
}

TEST(DesktopSDKAnswers, ItReportsTheBuildsPlatformAndVersionAndQuitsThroughTheApp) {
  TestWorld world;
  EXPECT_FALSE(DesktopSDK::Platform().empty());
  GameVersion parsed;
  // Fatal on failure, because a refused text leaves a zero version and the comparison below would
  // then mean nothing.
  ASSERT_TRUE(GameVersion::TryParse(DesktopSDK::VersionText(), parsed)) << DesktopSDK::VersionText();
  EXPECT_EQ(DesktopSDK::Version(), parsed);
  int quits = 0;
  // Replaces the real quit, so that the call can be counted without ending the test process.
  AppHooks::Current().quit = [&] { ++quits; };
  DesktopSDK::Quit();
  EXPECT_EQ(quits, 1);
}

TEST(DesktopSDKAnswers, InstallRegistersItAndInjectsTheGamesHooks) {
  TestWorld world;
  DesktopSDK::Install();
  EXPECT_TRUE(SDKHelper::Initialized());
  int popups = 0;
  // Set after Install and still reached, so the injected hook has to look up showPopup when it is
  // called.
  AppHooks::Current().showPopup = [&](const AppHooks::PopupRequest&, AppHooks::PopupResult) { ++popups; };
  SDKHelper::PopupWindow("t", "m", nullptr);
  EXPECT_EQ(popups, 1);
}

}  // namespace
}  // namespace qylvane
