/*
 * Checks SDKHelper, the static facade between game and SDK, in both directions. Game calls go to
 * the installed ISDKImplement if it is initialized, and otherwise end in a fallback value and
 * mostly a logged error; CallEverything replays the same sequence so that its answers can be
 * compared between SDKs. SDK calls go to hooks that the game injects, and a call whose hook is
 * missing waits until the hook is set and the world is stepped. The facade's state is static, so
 * each test builds its own TestWorld before touching it.
 */
#include "online/sdk/sdk_helper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text/language_source.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

using engine::LogLevel;
using engine::testing::TestWorld;

// A scripted SDK: its answers are fields, its calls are recorded.
class ScriptedSDK : public ISDKImplement {
 public:
  // A test clears this to play an SDK that is installed but not ready yet.
  bool initialized = true;
  // The getters and the two address builders leave no entry here; their use shows in what they
  // return.
  std::vector<std::string> calls;

  bool Initialized() const override { return initialized; }
  bool LoggedIn() const override { return true; }
  std::optional<std::string> AccountIdentify() const override { return "player@example.org"; }
  std::optional<std::string> ResourceURL() const override { return "https://res.example.org"; }
  bool InterceptChinaMainland() const override { return false; }
  // The action is dropped, as these tests only need to know that the setter was forwarded.
  void SetOnChangeAccount(Action) override { calls.push_back("OnChangeAccount"); }
  void SetOnAccountChanged(Action) override { calls.push_back("OnAccountChanged"); }
  void Login(std::function<void(const std::string&)> onFinished, Action, Action) override {
    calls.push_back("Login");
    // Finishes within the call, so the caller's note lands at a fixed place in the sequence.
    // GetConfig does the same.
    onFinished("{}");
  }
  void Logout(bool keep) override { calls.push_back(keep ? "Logout keep" : "Logout"); }
  void GetConfig(std::function<void(const SDKGetConfigResult&)> callback) override {
    calls.push_back("GetConfig");
    callback(SDKGetConfigResult::Success());
  }
  void AccountCenter() override { calls.push_back("AccountCenter"); }
  void PrivacyPolicy() override { calls.push_back("PrivacyPolicy"); }
  std::string BuildHttpUrl(const std::string& path) override { return "https://game/" + path; }
  std::string BuildSocketIOUrl(const std::string& path) override { return "wss://game/" + path; }
};

// One with every optional interface.
class FullSDK : public ScriptedSDK,
                public IRequestHeaderRequiredSDK,
                public IHttpRequestOkListenerSDK,
                public IGameResourceVersionCheckableSDK,
                public IQuitGameInterceptableSDK,
                public ITrackingSDK,
                public ISupportJumpToStoreSDK,
                public ISupportStoreReviewSDK,
                public IRequiredFeaturesSDK {
 public:
  // The quit and jump continuations are kept here for the test to run later. An empty one means
  // the SDK was never asked.
  std::function<void()> heldQuit;
  std::function<void()> heldJump;

  // A single header, so that a count of 1 tells this answer from the empty fallback.
  RequestHeaders GetRequestHeaders(const std::string& url) override { return {{"X-Url", url}}; }
  void OnHttpRequestOk(const SDKHttpResponse& response) override { calls.push_back("OnHttpRequestOk " + response.url); }
  std::optional<std::string> ResourceVersion() const override { return "r7"; }
  void QuitGame(std::function<void()> next) override { heldQuit = std::move(next); }
  void TrackEvent(TrackingEventType type, const std::string& extra) override {
    // The event type is recorded as its number: HotPatchOver with "12" gives "TrackEvent 1 12".
    calls.push_back("TrackEvent " + std::to_string(static_cast<int>(type)) + " " + extra);
  }
  void JumpToStore(std::function<void()> onFinished) override { heldJump = std::move(onFinished); }
  void ShowStoreReview() override { calls.push_back("ShowStoreReview"); }
  bool CheckIfFeatureRequired(const std::string& feature) override { return feature == "tovrak"; }
};

// Collects the error texts in log order. Tests compare the whole list, so a missing, extra or
// reordered error fails them.
std::vector<std::string> Errors(TestWorld& world) {
  std::vector<std::string> out;
  for (auto& e : world.log().entries)
    if (e.level == LogLevel::Error) out.push_back(e.text);
  return out;
}

// Every game-to-SDK operation once, noting what it answered.
std::vector<std::string> CallEverything() {
  std::vector<std::string> seen;
  // The callbacks below write to this function's local list. With an SDK that holds them back they
  // must not be run after the return, so a test has to hand in new ones before it runs heldJump or
  // heldQuit.
  auto note = [&](const std::string& s) { seen.push_back(s); };
  SDKHelper::SetOnChangeAccount([] {});
  SDKHelper::SetOnAccountChanged([] {});
  SDKHelper::Login([&](const std::string&) { note("login finished"); }, [] {}, [] {});
  SDKHelper::Logout(true);
  SDKHelper::GetConfig([&](const SDKGetConfigResult&) { note("config"); });
  SDKHelper::AccountCenter();
  SDKHelper::PrivacyPolicy();
  // An absent address is noted as "null", which keeps it apart from an empty one.
  note("http " + SDKHelper::BuildHttpUrl("kl_login").value_or("null"));
  note("socket " + SDKHelper::BuildSocketIOUrl("io").value_or("null"));
  note("headers " + std::to_string(SDKHelper::GetRequestHeaders("u").size()));
  SDKHelper::OnHttpRequestOk({"u", 200, {}, ""});
  note(std::string("account settings ") + (SDKHelper::GetExtraAccountSettings() ? "some" : "null"));
  note(std::string("start page ") + (SDKHelper::GetGameStartPage() ? "some" : "null"));
  SDKHelper::TrackEvent(TrackingEventType::HotPatchOver, "12");
  SDKHelper::JumpToStore([&](bool jumped) { note(jumped ? "jumped" : "not jumped"); });
  note(std::string("review ") + (SDKHelper::ShowStoreReview() ? "true" : "false"));
  note(std::string("feature ") + (SDKHelper::CheckIfFeatureRequiredBySDK("tovrak") ? "true" : "false"));
  // Comes last, so that the final entry tells whether the quit went on at once.
  SDKHelper::QuitGame([&] { note("quit next"); });
  return seen;
}

TEST(SDKFacadeFallbacks, WithoutAnImplementationTheGettersAnswerTheirFallbacksAndTheCallsLogExactTexts) {
  TestWorld world;
  EXPECT_FALSE(SDKHelper::Initialized());
  EXPECT_FALSE(SDKHelper::LoggedIn());
  EXPECT_EQ(SDKHelper::AccountIdentify(), std::nullopt);
  EXPECT_EQ(SDKHelper::ResourceURL(), std::nullopt);
  // Without an SDK the answer is true, the opposite of what ScriptedSDK gives.
  EXPECT_TRUE(SDKHelper::InterceptChinaMainland());
  EXPECT_EQ(SDKHelper::ResourceVersion(), std::nullopt);
  // Checked before CallEverything, whose own errors would hide one logged by a getter.
  EXPECT_TRUE(Errors(world).empty()) << "getters log nothing";

  const std::vector<std::string> seen = CallEverything();
  // "login finished" and "config" are missing because those callbacks are not run at all. The
  // store jump still reports false and the quit still continues, so neither caller is left
  // waiting.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"http null", "socket null", "headers 0", "account settings null",
                                      "start page null", "not jumped", "review false", "feature false", "quit next"}));
  // Seventeen errors for eighteen calls: QuitGame logs nothing, as going on without an SDK is its
  // normal course. The two setters say "on set" and the rest "on call".
  EXPECT_EQ(Errors(world), (std::vector<std::string>{
                               "Error on set `SDKHelper.OnChangeAccount`: SDK is not initialized.",
                               "Error on set `SDKHelper.OnAccountChanged`: SDK is not initialized.",
                               "Error on call `SDKHelper.Login`: SDK is not initialized.",
                               "Error on call `SDKHelper.Logout`: SDK is not initialized.",
                               "Error on call `SDKHelper.GetConfig`: SDK is not initialized.",
                               "Error on call `SDKHelper.AccountCenter`: SDK is not initialized.",
                               "Error on call `SDKHelper.PrivacyPolicy`: SDK is not initialized.",
                               "Error on call `SDKHelper.BuildHttpUrl`: SDK is not initialized.",
                               "Error on call `SDKHelper.BuildSocketIOUrl`: SDK is not initialized.",
                               "Error on call `SDKHelper.GetRequestHeaders`: SDK is not initialized.",
                               "Error on call `SDKHelper.OnHttpRequestOk`: SDK is not initialized.",
                               "Error on call `SDKHelper.GetExtraAccountSettings`: SDK is not initialized.",
                               "Error on call `SDKHelper.GetGameStartPage`: SDK is not initialized.",
                               "Error on call `SDKHelper.TrackEvent`: SDK is not initialized.",
                               "Error on call `SDKHelper.JumpToStore`: SDK is not initialized.",
                               "Error on call `SDKHelper.ShowStoreReview`: SDK is not initialized.",
                               "Error on call `SDKHelper.CheckIfFeatureRequiredBySDK`: SDK is not initialized.",
                           }));
}

TEST(SDKFacadeFallbacks, AnUninitialisedImplementationIsAnsweredLikeNoneButItsGettersAreAsked) {
  TestWorld world;
  auto sdk = std::make_shared<FullSDK>();
  sdk->initialized = false;
  SDKHelper::SetImplement(sdk);
  EXPECT_FALSE(SDKHelper::Initialized());
  // LoggedIn and AccountIdentify are answered by the SDK itself even though it is not ready.
  EXPECT_TRUE(SDKHelper::LoggedIn());
  EXPECT_EQ(SDKHelper::AccountIdentify(), "player@example.org");

  const std::vector<std::string> seen = CallEverything();
  // The streamed message is evaluated only when the check fails, and then the list has a first
  // element.
  EXPECT_TRUE(sdk->calls.empty()) << sdk->calls.front();
  // The quit is not intercepted by an SDK that is not ready: the continuation runs at once.
  EXPECT_FALSE(sdk->heldQuit);
  EXPECT_EQ(seen.back(), "quit next");
  // The same number of errors as with no SDK at all.
  EXPECT_EQ(Errors(world).size(), 17u);
}

TEST(SDKFacadeForwarding, AnInitialisedImplementationWithoutOptionalInterfacesGetsTheCallsAndTheOptionalFallbacks) {
  TestWorld world;
  auto sdk = std::make_shared<ScriptedSDK>();
  SDKHelper::SetImplement(sdk);
  const std::vector<std::string> seen = CallEverything();
  // Login and GetConfig now answer through the SDK, while everything that needs an optional
  // interface keeps its fallback.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"login finished", "config", "http https://game/kl_login", "socket wss://game/io",
                                      "headers 0", "account settings null", "start page null", "not jumped",
                                      "review false", "feature false", "quit next"}));
  // OnHttpRequestOk and TrackEvent have no receiver in this SDK, so they vanish without an entry
  // here and without an error below.
  EXPECT_EQ(sdk->calls, (std::vector<std::string>{"OnChangeAccount", "OnAccountChanged", "Login", "Logout keep",
                                                  "GetConfig", "AccountCenter", "PrivacyPolicy"}));
  EXPECT_TRUE(Errors(world).empty());
}

TEST(SDKFacadeForwarding, OptionalInterfacesAreUsedWhenImplementedAndTheStoreAndQuitWaitForTheSDK) {
  TestWorld world;
  auto sdk = std::make_shared<FullSDK>();
  SDKHelper::SetImplement(sdk);
  EXPECT_EQ(SDKHelper::ResourceVersion(), "r7");
  const std::vector<std::string> seen = CallEverything();
  // Neither a jump nor "quit next" appears, because FullSDK holds both continuations. Account
  // settings and the start page stay null, since FullSDK offers nothing for them.
  EXPECT_EQ(seen, (std::vector<std::string>{"login finished", "config", "http https://game/kl_login",
                                            "socket wss://game/io", "headers 1", "account settings null",
                                            "start page null", "review true", "feature true"}));
  // The feature check and the quit that come after it record nothing.
  EXPECT_EQ(sdk->calls.back(), "ShowStoreReview");
  EXPECT_NE(std::find(sdk->calls.begin(), sdk->calls.end(), "TrackEvent 1 12"), sdk->calls.end());
  EXPECT_NE(std::find(sdk->calls.begin(), sdk->calls.end(), "OnHttpRequestOk u"), sdk->calls.end());

  int jumps = 0;
  bool jumpedFlag = false;
  // Replaces the jump held since CallEverything, so the test runs a callback whose captures are
  // still alive.
  SDKHelper::JumpToStore([&](bool jumped) {
    ++jumps;
    jumpedFlag = jumped;
  });
  EXPECT_EQ(jumps, 0) << "waits for the SDK";
  sdk->heldJump();
  // A second report from the SDK must be swallowed, or the caller would go through its store
  // handling twice.
  sdk->heldJump();
  EXPECT_EQ(jumps, 1) << "once, however often the SDK reports";
  EXPECT_TRUE(jumpedFlag);

  int quits = 0;
  SDKHelper::QuitGame([&] { ++quits; });
  EXPECT_EQ(quits, 0);
  // The game's continuation runs only when the SDK releases it.
  sdk->heldQuit();
  EXPECT_EQ(quits, 1);
}

TEST(SDKFacadeLanguage, TheOverrideWinsOverTheSystemLanguageAndReachesTheLocalisation) {
  TestWorld world;
  // Read from the environment, because the expected value differs from one machine to another.
  const SystemLanguage system = LanguageSource::SystemLanguageFromEnvironment();
  EXPECT_EQ(SDKHelper::Language(), system);
  SDKHelper::SetLanguage(SystemLanguage::Japanese);
  EXPECT_EQ(SDKHelper::Language(), SystemLanguage::Japanese);
  // The override must reach the localisation's own source, not just the facade's getter.
  EXPECT_EQ(LanguageSource::Current().Language(), SystemLanguage::Japanese);
  // An empty value removes the override, and the system language counts again.
  SDKHelper::SetLanguage(std::nullopt);
  EXPECT_EQ(LanguageSource::Current().Language(), system);
}

TEST(SDKFacadeHooks, CallsMadeBeforeTheirHookAreDeliveredOnceInCallOrderAfterItIsInjected) {
  TestWorld world;
  std::vector<std::string> sent;
  int errors = 0;
  SDKHelper::SendRequestToServer(
      "kl_login", std::nullopt, [](const std::string&) {}, [&] { ++errors; }, false);
  // Has data and the blocking flag but no callbacks, so the queue has to keep each call's own
  // arguments and accept null actions.
  SDKHelper::SendRequestToServer("second", std::string(R"({"a":1})"), nullptr, nullptr, true);
  std::optional<std::string> name = "unset";
  SDKHelper::GetUsername([&](std::optional<std::string> n) { name = std::move(n); });
  // Two requests and one user name: calls for different hooks are counted together.
  EXPECT_EQ(SDKHelper::WaitingCalls(), 3u);
  world.StepFrames(3);
  EXPECT_EQ(SDKHelper::WaitingCalls(), 3u) << "no limit on the wait";

  SDKHelper::SetSendRequestToServerAction([&](const std::string& path, const std::optional<std::string>& data,
                                              SDKHelper::OkAction, SDKHelper::Action error, bool block) {
    sent.push_back(path + " " + data.value_or("null") + (block ? " block" : ""));
    // Only the first request brings an error action, so three deliveries raise the error count
    // just once.
    if (error) error();
  });
  // The hook is already set, but two earlier requests are still queued. Sending this one at once
  // would let it overtake them, so it has to join the queue.
  SDKHelper::SendRequestToServer("third", std::nullopt, nullptr, nullptr, false);
  EXPECT_TRUE(sent.empty()) << "delivered on the main-thread queue, after the earlier calls";
  world.Step();
  EXPECT_EQ(sent, (std::vector<std::string>{"kl_login null", R"(second {"a":1} block)", "third null"}));
  EXPECT_EQ(errors, 1);
  // Setting one hook releases only the calls that wait for that hook.
  EXPECT_EQ(name, "unset") << "its own hook is not there yet";

  SDKHelper::SetGetUsernameFunc([] { return std::optional<std::string>("Ayla"); });
  world.Step();
  EXPECT_EQ(name, "Ayla");
  EXPECT_EQ(SDKHelper::WaitingCalls(), 0u);

  // Once injected, a call goes through at once.
  SDKHelper::SendRequestToServer("fourth", std::nullopt, nullptr, nullptr, false);
  // Checked without a step, as nothing is queued ahead of this call any more.
  EXPECT_EQ(sent.back(), "fourth null");
}

TEST(SDKFacadeHooks, AHookThatThrowsIsLoggedAndTheOtherWaitingCallsStillRun) {
  TestWorld world;
  int popups = 0;
  // Queued before the hook exists, so both popups are delivered in the same step and the first
  // could take the second down with it.
  SDKHelper::PopupWindow("a", "b", nullptr);
  SDKHelper::PopupWindow("c", "d", nullptr);
  SDKHelper::SetPopupWindowAction([&](const std::string& title, const std::string&, SDKHelper::Action) {
    // Counted before the throw, so a total of 2 means that both calls reached the hook.
    ++popups;
    if (title == "a") throw std::runtime_error("broken popup");
  });
  world.Step();
  EXPECT_EQ(popups, 2);
  // The log line names the operation and carries the exception's text.
  EXPECT_TRUE(world.log().Contains(LogLevel::Error, "SDKHelper.PopupWindow: broken popup"));
}

}  // namespace
}  // namespace qylvane
