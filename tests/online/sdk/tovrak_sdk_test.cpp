// The maker's SDK against the local server: its headers in each login state, the token login ending in
// a game-server session, a refused "kl_login", the configuration run, and in a review build the review
// account's own login, its refusals, and the reviewer's switch to a real account.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/preferences.h"
#include "engine/testing/test_world.h"
#include "online/account/access_token_store.h"
#include "online/account/kl_sdk_control.h"
#include "online/account/sdk_game_info.h"
#include "online/request/my_request.h"
#include "online/sdk/process_launcher.h"
#include "online/sdk/sdk_helper.h"
#include "online/sdk/sdk_helper_injector.h"
#include "online/sdk/system_browser.h"
#include "online/sdk/tovrak_sdk.h"
#include "online/server/qylvane_server.h"
#include "tests/online/request/request_world.h"
#include "tests/support/dev_server.h"
#include "tests/support/frame_pump.h"
#include "tests/support/loopback_http_server.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {
namespace {

using qylvane::testing::DevServer;
using K = account::KlSdkControl;
using Names = std::vector<std::string>;
using qylvane::testing::LoopbackHttpServer;

// AccountToken logs in with this same password, so it works for accounts made with CreateAccount's
// default password and not for one given its own.
constexpr const char* kPassword = "Secret123";
constexpr const char* kReviewEmail = "review@example.com";

// NamesOf results are compared with these lists as vectors, so order counts as well as presence. A
// header that is added, dropped or moved fails the comparison.
const Names kBaseHeaders = {"game_id", "device_id", "device-id", "channel_id", "i18n"};
const Names kLoggedInHeaders = {"game_id", "device_id", "device-id", "channel_id", "i18n", "token", "email"};
// The review pair comes after the base names and before "token" and "email", as the logged-in list
// below shows.
const Names kReviewHeaders = {"game_id", "device_id",      "device-id", "channel_id",
                              "i18n",    "game_test_pass", "target_url"};
const Names kReviewLoggedInHeaders = {"game_id",        "device_id",  "device-id", "channel_id", "i18n",
                                      "game_test_pass", "target_url", "token",     "email"};

// Builds the body served at the review configuration path. In the headers "host" comes back as
// "target_url" and "pass" as "game_test_pass"; "email" and "password" are what the review login
// uses, and two empty strings stand for a build that names no review account.
std::string ReviewFile(const std::string& email, const std::string& password) {
  return nlohmann::json{{"host", "review.example"}, {"pass", "p4ss"}, {"email", email}, {"password", password}}.dump();
}

// Starts no process and keeps the last argument of each launch, which is where the tests expect
// the opened address. The argument list must not be empty, since back() is taken without a check.
struct RecordingLauncher : ProcessLauncher {
  std::vector<std::string> opened;
  engine::Result<void> Launch(const std::vector<std::string>& argv) override {
    opened.push_back(argv.back());
    return {};
  }
};

class TovrakSDKTest : public ::testing::Test {
 protected:
  // The local server's settings go to the request layer before the SDK is created from them. The
  // SDK and account window pointers are read after CreateSDKObject, and one frame runs before a
  // test body starts.
  TovrakSDKTest() {
    const auto& config = server.ClientConfig();
    settings.serverUrl = config.serverUrl;
    settings.responseKey = config.responseKey;
    settings.responseIv = config.responseIv;
    settings.serverPublicKey = config.serverPublicKey;
    // The configuration host is the local server too, which is why a file placed with
    // SetConfigFile is what the next configuration run reads.
    settings.configHost = server.Url();
    MyRequest::Configure(settings);
    world.runtime().Get<engine::HttpClient>();
    SystemBrowser::Current().SetLauncher(browser);
    // The raw pointer is taken before the move, because Install takes over the ownership. The
    // tests use it to look into the store and must not delete it.
    auto store = std::make_unique<account::MemoryAccessTokenStore>();
    tokens = store.get();
    account::AccessTokenStore::Install(std::move(store));

    TovrakSDK::CreateSDKObject(settings);
    sdk = TovrakSDK::Instance();
    kl = K::Instance();
    SDKHelperInjector::CreateInstance();
    QylvaneServer::InstallAsSDKTransport();
    auto& root = world.Create("App");
    // The right side of the assignment is evaluated first, so the SceneManager is added before the
    // GameManager that points to it.
    root.AddComponent<GameManager>().sceneManager = &root.AddComponent<SceneManager>();
    WindowCanvasControl::Install();
    world.Step();
    SDKHelper::SetBackToFirstSceneAction([this] { ++backToFirstScene; });
  }

  engine::Preferences& Preferences() { return world.runtime().Get<engine::Preferences>(); }

  // A fatal assertion in a helper leaves the helper, not the test that called it. After a failed
  // creation the test runs on, and its later failures are consequences of this one.
  void CreateAccount(const std::string& email, const std::string& password = kPassword) {
    auto reply = server.Post("/dev/accounts", nlohmann::json{{"email", email}, {"password", password}}.dump());
    ASSERT_EQ(reply.status, 200) << reply.body;
  }
  // The account's access token, as the account service hands it out.
  std::string AccountToken(const std::string& email) {
    // The token travels in the "set_token" reply header, not in the body. A function that returns
    // a value cannot use ASSERT, so a failed login is recorded here and the caller gets an empty
    // or useless token.
    auto reply = server.Post("/account/login", nlohmann::json{{"email", email}, {"password", kPassword}}.dump());
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.Header("set_token").value_or("");
  }
  // A stored login, as an earlier run of the account window leaves it.
  void StoreLogin(const std::string& email) {
    // Both halves are needed: the token lets the login go through without the window, and the
    // stored address is the name the account is then known by.
    ASSERT_TRUE(tokens->Set(AccountToken(email)));
    Preferences().Set("Email", email);
  }
  // Publishes the review file and turns on the review flag. Callers follow it with RunConfig, and
  // ReviewMode() is asked after that run.
  void UseReviewBuild(const std::string& reviewFile) {
    server.SetConfigFile(settings.reviewConfigPath, reviewFile);
    RemoteConfig::Options options = RemoteConfig::Options::FromSettings(settings);
    options.reviewBuild = true;
    sdk->SetRemoteConfigOptions(options);
  }
  // Starts a configuration run and steps frames until its callback arrives. Without an answer the
  // result stays empty, which also fails the callers' comparison with an expected kind.
  std::optional<SDKGetConfigResultType> RunConfig() {
    std::optional<SDKGetConfigResultType> kind;
    SDKHelper::GetConfig([&](const SDKGetConfigResult& result) { kind = result.type; });
    EXPECT_TRUE(Wait([&] { return kind.has_value(); })) << "no configuration result";
    return kind;
  }

  // Clears the two outcomes of the previous login, so one test can log in several times. It leaves
  // loggedOut and windowShown as they are; a test that needs a fresh windowShown resets it before
  // calling.
  void StartLogin() {
    record.reset();
    failed = 0;
    SDKHelper::Login([this](const std::string& reply) { record = reply; }, [this] { ++failed; },
                     [this] { ++loggedOut; });
  }
  // Frames until the login ended; notes whether the account window showed meanwhile.
  bool WaitForLogin() {
    // Returns true for a failed login as well as a successful one, so callers check record or
    // failed next. The window is sampled at each check and the flag stays set, so a window that
    // opened and closed again between two checks would go unnoticed.
    return Wait([&] {
      windowShown = windowShown || kl->loginWindow->activeSelf();
      return record.has_value() || failed > 0;
    });
  }
  bool Wait(const std::function<bool()>& done) { return qylvane::testing::StepUntil(world, done); }

  // Keeps the order and any duplicates, so a header written twice shows up as an extra name.
  static Names NamesOf(const RequestHeaders& headers) {
    Names names;
    for (const auto& [name, value] : headers) names.push_back(name);
    return names;
  }
  // Gives the first match. The marker text tells an absent header from one that is present with an
  // empty value.
  static std::string Value(const RequestHeaders& headers, const std::string& name) {
    for (const auto& [key, value] : headers)
      if (key == name) return value;
    return "(missing)";
  }
  // The address is the ordinary "/game" one in the review tests too, so the differences between
  // the expected lists come from the SDK's state and not from the path asked about.
  RequestHeaders Headers() { return SDKHelper::GetRequestHeaders(settings.serverUrl + "/game/kl_login"); }

  // Members are destroyed in reverse order, so the world, declared first, outlasts the server and
  // the other members.
  engine::testing::TestWorld world;
  DevServer server;
  GameServerSettings settings;
  // Ownership is shared with SystemBrowser, so the test can still read the recorded addresses
  // after handing the launcher over.
  std::shared_ptr<RecordingLauncher> browser = std::make_shared<RecordingLauncher>();
  account::MemoryAccessTokenStore* tokens = nullptr;
  TovrakSDK* sdk = nullptr;
  K* kl = nullptr;
  std::optional<std::string> record;
  int failed = 0;
  int loggedOut = 0;
  int backToFirstScene = 0;
  bool windowShown = false;
};

TEST_F(TovrakSDKTest, ItRegistersOnceAndAnswersFromItsSettingsBeforeAnyLogin) {
  ASSERT_NE(sdk, nullptr);
  ASSERT_NE(kl, nullptr);
  // The cast gives both sides the same pointer type, so the check compares the interface part of
  // the very object the fixture holds.
  EXPECT_EQ(SDKHelper::implement(), static_cast<ISDKImplement*>(sdk));
  EXPECT_TRUE(SDKHelper::Initialized());
  EXPECT_EQ(sdk->gameObject().name(), TovrakSDK::kObjectName);

  // The hook makes nothing new once the SDK exists; a second component removes its own object.
  TovrakSDK::CreateSDKObject(settings);
  EXPECT_EQ(TovrakSDK::Instance(), sdk);
  // The Ref turns false once its object is gone, which makes the removal visible without touching
  // a destroyed object. The frame stepped below gives the removal time to happen.
  engine::Ref<engine::GameObject> second(world.Create("Second"));
  second->AddComponent<TovrakSDK>();
  world.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(TovrakSDK::Instance(), sdk);
  EXPECT_EQ(SDKHelper::implement(), static_cast<ISDKImplement*>(sdk));

  EXPECT_FALSE(SDKHelper::LoggedIn());
  EXPECT_EQ(SDKHelper::AccountIdentify(), std::nullopt);
  EXPECT_EQ(SDKHelper::ResourceURL(), std::nullopt);
  EXPECT_EQ(SDKHelper::ResourceVersion(), std::nullopt);
  EXPECT_TRUE(SDKHelper::InterceptChinaMainland());
  // The review account's mark alone names the account, logged in or not.
  Preferences().Set(TovrakSDK::kGuestLoginKey, "1");
  // A mark of "1" is enough for the name "Guest", while "0" further down counts the same as no
  // mark at all.
  EXPECT_EQ(SDKHelper::AccountIdentify(), "Guest");
  EXPECT_FALSE(SDKHelper::LoggedIn());
  Preferences().Set(TovrakSDK::kGuestLoginKey, "0");
  EXPECT_EQ(SDKHelper::AccountIdentify(), std::nullopt);

  const std::string origin = settings.AccountServiceUrl();
  EXPECT_EQ(SDKHelper::BuildHttpUrl("kl_login"), origin + "/game/kl_login");
  // The path argument has no effect on the socket address: an empty path, a plain name and one
  // with slashes give the same result.
  for (const char* path : {"", "kl_login", "/socket.io/"})
    EXPECT_EQ(SDKHelper::BuildSocketIOUrl(path), origin + "/websocket/tovrakgames.qylvane") << path;
  SDKHelper::PrivacyPolicy();
  EXPECT_EQ(browser->opened, std::vector<std::string>{origin + "/static/privacy-policy.html"});

  // Names the SDK does not know, the empty one included, are answered with false. "releaseEnv" and
  // "reviewEnv" swap their answers in the review tests.
  const struct {
    const char* feature;
    bool required;
  } features[] = {{"releaseEnv", true},   {"reviewEnv", false}, {"tovrak", true},
                  {"tovrakMobile", true}, {"zrcn", false},      {"", false}};
  for (const auto& f : features) EXPECT_EQ(SDKHelper::CheckIfFeatureRequiredBySDK(f.feature), f.required) << f.feature;

  // Without a registered template the answer is null. Once one is registered, even with a builder
  // that adds nothing, an object named after the template comes back.
  EXPECT_EQ(SDKHelper::GetExtraAccountSettings(), nullptr);
  engine::Templates::Current().Register(TovrakSDK::kExtraAccountSettingsTemplate, [](engine::GameObject&) {});
  engine::GameObject* extra = SDKHelper::GetExtraAccountSettings();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->name(), TovrakSDK::kExtraAccountSettingsTemplate);
}

TEST_F(TovrakSDKTest, TheConfigurationRunGivesTheServersResultAndItsResourceRecord) {
  EXPECT_EQ(RunConfig(), SDKGetConfigResultType::Success);
  // Before a run this was empty, as the test above shows, so the value can come from nowhere but
  // the server's record.
  EXPECT_EQ(SDKHelper::ResourceURL(), server.Url() + "/resources/0.1.0");
  EXPECT_TRUE(sdk->serverConfig().has_value());
  EXPECT_EQ(server.LastRequest().path, "/game/server_api/v1/dis");
  EXPECT_FALSE(sdk->ReviewMode());

  // Neither the game server nor the backup file answers.
  server.SetConfigFile("/game/server_api/v1/dis", "", 500);
  // Both sources have to fail here. The second run reports its own failure even though the first
  // one succeeded, so an earlier result is not reused to hide it.
  server.SetConfigFile(settings.backupConfigPath, "", 500);
  EXPECT_EQ(RunConfig(), SDKGetConfigResultType::RequestFailed);
}

TEST_F(TovrakSDKTest, ATokenLoginEndsInAGameServerSessionAndLogoutKeepsOrDropsTheToken) {
  CreateAccount("ann@example.com");
  StoreLogin("ann@example.com");
  // Copied now, because the login, the renewal and the SDK's log-out below are each checked
  // against the token as it was stored.
  const std::string token = *tokens->Get();
  ASSERT_EQ(RunConfig(), SDKGetConfigResultType::Success);

  // A token already lies in the store, yet the headers are the base ones: "token" and "email" are
  // added by a finished login, not by a stored token.
  RequestHeaders headers = Headers();
  EXPECT_EQ(NamesOf(headers), kBaseHeaders);
  EXPECT_EQ(Value(headers, "game_id"), "tovrakgames.qylvane");
  EXPECT_EQ(Value(headers, "device_id"), kl->gameInfo().deviceId);
  EXPECT_EQ(Value(headers, "device-id"), kl->gameInfo().deviceId);
  EXPECT_EQ(Value(headers, "channel_id"), "0");
  EXPECT_EQ(Value(headers, "i18n"), account::SdkGameInfo::I18N());

  StartLogin();
  ASSERT_TRUE(WaitForLogin());
  ASSERT_TRUE(record.has_value()) << "the login failed";
  EXPECT_FALSE(windowShown);
  EXPECT_TRUE(nlohmann::json::parse(*record).contains("_id")) << *record;
  EXPECT_TRUE(SDKHelper::LoggedIn());
  ASSERT_TRUE(sdk->UserInfo().has_value());
  EXPECT_EQ(sdk->UserInfo()->email, "ann@example.com");
  EXPECT_EQ(SDKHelper::AccountIdentify(), "ann@example.com");
  // The "kl_login" request comes last in a token login, so the last request seen by the server
  // carries the token and device headers to check.
  const testing::ReceivedRequest login = server.LastRequest();
  EXPECT_EQ(login.path, "/game/kl_login");
  EXPECT_EQ(login.Header("token"), token);
  EXPECT_EQ(login.Header("device-id"), kl->gameInfo().deviceId);
  headers = Headers();
  EXPECT_EQ(NamesOf(headers), kLoggedInHeaders);
  EXPECT_EQ(Value(headers, "token"), token);
  EXPECT_EQ(Value(headers, "email"), "ann@example.com");

  // A game-server reply's new token replaces the one in memory only.
  SDKHelper::OnHttpRequestOk(SDKHttpResponse{"", 200, {{"Set_Token", "renewed"}}, "", true});
  // The reply spelled the header "Set_Token" while the scripted server in the next test writes
  // "set_token". Both renew the token, so the name is matched without regard to case.
  EXPECT_EQ(sdk->UserInfo()->token, "renewed");
  EXPECT_EQ(tokens->Get(), token);

  // Outside review mode the account centre is the user centre.
  SDKHelper::AccountCenter();
  EXPECT_TRUE(Wait([&] { return kl->state() == K::kUserCenter; }));
  kl->CloseUserCenter();

  // Logging out through the SDK keeps the stored token and does not call the caller back; the next
  // login goes by token without the window.
  SDKHelper::Logout(true);
  EXPECT_FALSE(SDKHelper::LoggedIn());
  EXPECT_EQ(NamesOf(Headers()), kBaseHeaders);
  EXPECT_EQ(tokens->Get(), token);
  // The two ways of logging out differ in two points. This one keeps the stored token and leaves
  // the caller's log-out callback alone; the account window's own, at the end of the test, drops
  // the token and calls back once.
  EXPECT_EQ(loggedOut, 0);
  // StartLogin does not clear this flag, so it is reset here to make the check below speak about
  // the second login.
  windowShown = false;
  StartLogin();
  ASSERT_TRUE(WaitForLogin());
  EXPECT_TRUE(record.has_value());
  EXPECT_FALSE(windowShown);
  EXPECT_TRUE(SDKHelper::LoggedIn());

  // The user centre's log-out reaches the caller and ends the login.
  kl->Logout(false);
  EXPECT_EQ(loggedOut, 1);
  EXPECT_FALSE(SDKHelper::LoggedIn());
  EXPECT_FALSE(tokens->Get());
}

// An empty reply passes the request layer unsealed, so anyone on the path could have sent it: its
// "set_token" must not replace the session's token. A sealed reply's does.
TEST_F(TovrakSDKTest, OnlyASealedReplyRenewsTheSessionToken) {
  CreateAccount("eve@example.com");
  StoreLogin("eve@example.com");
  ASSERT_EQ(RunConfig(), SDKGetConfigResultType::Success);
  StartLogin();
  ASSERT_TRUE(WaitForLogin());
  ASSERT_TRUE(record.has_value()) << "the login failed";
  // The token from before the scripted replies, against which the unsealed one is checked.
  const std::string token = sdk->UserInfo()->token;

  // From here the game server is a scripted one whose replies the test seals.
  LoopbackHttpServer scripted([](const LoopbackHttpServer::Received& request) {
    // Both paths carry a "set_token" header, with different values. "/game/sealed" gets a sealed
    // "{}" body and anything else keeps the empty one, so a token that changes tells which reply
    // was believed.
    LoopbackHttpServer::Reply reply;
    if (request.target == "/game/sealed") reply = qylvane::testing::RequestWorld::SealedFor(request, "{}");
    reply.headers.emplace_back("set_token", request.target == "/game/sealed" ? "renewed" : "forged");
    return reply;
  });
  // The keys have to match those SealedFor seals with, or the sealed reply could not be opened.
  // The fixture's own settings stay as they were, since a copy is changed.
  GameServerSettings moved = settings;
  moved.accountUrl = scripted.Url("");
  moved.serverPublicKey = qylvane::testing::ServerKey().PublicKeyBase64Der();
  moved.responseKey = qylvane::testing::kTestResponseKey;
  moved.responseIv = qylvane::testing::kTestResponseIv;
  // The SDK and the request layer are each given the moved settings: the requests must reach the
  // scripted server and its replies must be opened with its keys.
  sdk->SetSettings(moved);
  MyRequest::Configure(moved);
  // Turns either outcome into text, with errors as "error <code>" so they cannot pass for a reply.
  // A request without an answer also returns "", the text expected of the empty reply, and it is
  // the check on Wait that tells the two apart.
  auto send = [&](const std::string& path) {
    std::optional<std::string> text;
    QylvaneServer::SendRequestToServerWithJson(
        path, "{}", [&](const std::string& reply) { text = reply; },
        [&](const QylvaneServer::ErrorResult& e) { text = "error " + std::to_string(e.code); }, false);
    EXPECT_TRUE(Wait([&] { return text.has_value(); }));
    return text.value_or("");
  };
  EXPECT_EQ(send("empty"), "");
  EXPECT_EQ(sdk->UserInfo()->token, token);
  EXPECT_EQ(Value(Headers(), "token"), token);
  EXPECT_EQ(send("sealed"), "{}");
  EXPECT_EQ(sdk->UserInfo()->token, "renewed");
  // Two requests for two sends: both replies came from the scripted server, and neither was asked
  // for again.
  EXPECT_EQ(scripted.received().size(), 2u);
}

TEST_F(TovrakSDKTest, ARefusedGameServerLoginLeavesNoAccountAndFails) {
  CreateAccount("bob@example.com");
  StoreLogin("bob@example.com");
  // The stored token is a good one, so the failure comes from the game server's step. The login is
  // started here without a configuration run before it.
  server.FailNext("/game/kl_login", 500, R"({"code":500,"message":"internal error"})");
  StartLogin();
  ASSERT_TRUE(WaitForLogin());
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(record.has_value());
  // No half-made login is left: the user, the logged-in state and the two login headers are all
  // absent.
  EXPECT_FALSE(SDKHelper::LoggedIn());
  EXPECT_FALSE(sdk->UserInfo().has_value());
  EXPECT_EQ(NamesOf(Headers()), kBaseHeaders);
}

TEST_F(TovrakSDKTest, AReviewBuildLogsTheReviewAccountInByItselfUnderTheReviewAddresses) {
  // The account must exist under the address and password the review file names, because the SDK
  // logs in with them by itself.
  CreateAccount(kReviewEmail);
  UseReviewBuild(ReviewFile(kReviewEmail, kPassword));
  ASSERT_EQ(RunConfig(), SDKGetConfigResultType::Success);
  ASSERT_TRUE(sdk->ReviewMode());
  // The configuration run of the review mode already asked the review address.
  EXPECT_EQ(server.LastRequest().path, "/game_test/server_api/v1/dis");

  const std::string origin = settings.AccountServiceUrl();
  EXPECT_EQ(SDKHelper::BuildHttpUrl("kl_login"), origin + "/game_test/kl_login");
  for (const char* path : {"", "x"})
    EXPECT_EQ(SDKHelper::BuildSocketIOUrl(path), origin + "/websocket_test/tovrakgames.qylvane") << path;
  EXPECT_TRUE(SDKHelper::CheckIfFeatureRequiredBySDK("reviewEnv"));
  EXPECT_FALSE(SDKHelper::CheckIfFeatureRequiredBySDK("releaseEnv"));
  // The review headers are there as soon as the review mode is on, before any login.
  RequestHeaders headers = Headers();
  EXPECT_EQ(NamesOf(headers), kReviewHeaders);
  EXPECT_EQ(Value(headers, "game_test_pass"), "p4ss");
  EXPECT_EQ(Value(headers, "target_url"), "review.example");

  StartLogin();
  ASSERT_TRUE(WaitForLogin());
  ASSERT_TRUE(record.has_value()) << "the login failed";
  EXPECT_FALSE(windowShown);
  const testing::ReceivedRequest login = server.LastRequest();
  EXPECT_EQ(login.path, "/game_test/kl_login");
  EXPECT_EQ(login.Header("game_test_pass"), "p4ss");
  EXPECT_TRUE(sdk->autoLoginSet());
  EXPECT_EQ(Preferences().Get(TovrakSDK::kGuestLoginKey), "1");
  EXPECT_EQ(Preferences().Get("Email"), kReviewEmail);
  // AccountToken logs in once more, so this comparison relies on the server giving an account the
  // same token at each login.
  EXPECT_EQ(tokens->Get(), AccountToken(kReviewEmail));
  EXPECT_FALSE(Preferences().Get("DeviceId").empty());
  // The "Email" preference holds the review address, but the mark of "1" takes precedence and the
  // account is called "Guest".
  EXPECT_EQ(SDKHelper::AccountIdentify(), "Guest");
  EXPECT_EQ(NamesOf(Headers()), kReviewLoggedInHeaders);

  // The live channel opens on the review address.
  std::vector<bool> connected;
  QylvaneServer::ConnectWebSocket([&](bool ok) { connected.push_back(ok); });
  ASSERT_TRUE(Wait([&] { return !connected.empty(); }));
  EXPECT_EQ(connected, std::vector<bool>{true});
  QylvaneServer::DisconnectWebSocket();

  // The reviewer switches to a real account: the review token goes and the window asks; closing it
  // returns to the first scene.
  SDKHelper::AccountCenter();
  // In review mode the account centre does not open the user centre, as it does in a release
  // build. It clears the automatic login and the token at once, and the address panel follows some
  // frames later.
  EXPECT_FALSE(sdk->autoLoginSet());
  EXPECT_FALSE(tokens->Get());
  ASSERT_TRUE(Wait([&] { return kl->state() == K::kEmail; }));
  kl->Close();
  EXPECT_EQ(backToFirstScene, 1);
}

TEST_F(TovrakSDKTest, ARefusedUnreadableOrUnansweredReviewLoginFailsAndStoresNothing) {
  CreateAccount(kReviewEmail);
  // Each row breaks the review login at another point: a password the service refuses, a 502 with
  // a body that is not JSON, and an address where nobody answers.
  const struct {
    const char* what;
    const char* password;
    int failStatus;    // 0: the account service answers itself
    bool unreachable;  // the account service's origin has nobody listening
  } cases[] = {{"wrong password", "wrong", 0, false},
               {"unreadable reply", kPassword, 502, false},
               {"no answer", kPassword, 0, true}};
  UseReviewBuild(ReviewFile(kReviewEmail, kPassword));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each round, so an address changed for one row does not carry over to the
    // next.
    GameServerSettings reached = settings;
    // Port 1 of the loopback: the connection is refused at once.
    if (c.unreachable) reached.accountUrl = "http://127.0.0.1:1";
    sdk->SetSettings(reached);
    server.SetConfigFile(settings.reviewConfigPath, ReviewFile(kReviewEmail, c.password));
    // The run succeeds in the unreachable row too, since the account address is not what it reads
    // the configuration from. The row therefore fails in the login itself.
    ASSERT_EQ(RunConfig(), SDKGetConfigResultType::Success);
    if (c.failStatus) server.FailNext("/account/login", c.failStatus, "<html>bad gateway</html>");
    StartLogin();
    ASSERT_TRUE(WaitForLogin());
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(record.has_value());
    EXPECT_FALSE(windowShown);
    EXPECT_FALSE(sdk->autoLoginSet());
    EXPECT_FALSE(tokens->Get());
    // Has() is asked instead of the value, because a stored "0" would also be a trace of the
    // failed login.
    EXPECT_FALSE(Preferences().Has(TovrakSDK::kGuestLoginKey));
    EXPECT_FALSE(Preferences().Has("Email"));
  }
}

TEST_F(TovrakSDKTest, TheReviewerSwitchesFromTheReviewAccountToARealOneThroughTheWindow) {
  CreateAccount(kReviewEmail);
  CreateAccount("dan@example.com");
  UseReviewBuild(ReviewFile(kReviewEmail, kPassword));
  ASSERT_EQ(RunConfig(), SDKGetConfigResultType::Success);
  StartLogin();
  ASSERT_TRUE(WaitForLogin());
  ASSERT_TRUE(record.has_value());
  ASSERT_EQ(SDKHelper::AccountIdentify(), "Guest");

  SDKHelper::AccountCenter();
  ASSERT_TRUE(Wait([&] { return kl->state() == K::kEmail; }));
  // The widgets are reached by index, so these steps depend on the panel layout: field 0 takes the
  // text and button 1 goes on. The policy toggle is switched on before the button is pressed.
  kl->panels[K::kEmail].inputFields[0]->SetText("dan@example.com");
  kl->policyToggle->SetIsOn(true);
  kl->panels[K::kEmail].buttons[1]->onClick().Invoke();
  ASSERT_TRUE(Wait([&] { return kl->state() == K::kPasswordLogin; }));
  kl->panels[K::kPasswordLogin].inputFields[0]->SetText(kPassword);
  kl->panels[K::kPasswordLogin].buttons[1]->onClick().Invoke();
  // WaitForLogin would return at once here, because record still holds the review login's reply.
  // The return to the first scene is what marks the end of the switch.
  ASSERT_TRUE(Wait([&] { return backToFirstScene > 0; }));
  EXPECT_EQ(backToFirstScene, 1);
  // The automatic login counts as set again after the switch, but with the mark at "0" the account
  // goes by its own address. The review addresses stay in use for the real account.
  EXPECT_TRUE(sdk->autoLoginSet());
  EXPECT_EQ(Preferences().Get(TovrakSDK::kGuestLoginKey), "0");
  EXPECT_EQ(SDKHelper::AccountIdentify(), "dan@example.com");
  EXPECT_EQ(server.LastRequest().path, "/game_test/kl_login");
  EXPECT_EQ(tokens->Get(), AccountToken("dan@example.com"));
}

TEST_F(TovrakSDKTest, AReviewBuildWithoutAReviewAddressOrWithAStoredTokenLogsInAsAReleaseBuildDoes) {
  CreateAccount("cat@example.com");
  UseReviewBuild(ReviewFile("", ""));
  ASSERT_EQ(RunConfig(), SDKGetConfigResultType::Success);
  ASSERT_TRUE(sdk->ReviewMode());
  StartLogin();
  // This login cannot end by itself, as the window waits for input, so the test waits for the
  // address panel. Closing the window then counts as one failed login.
  ASSERT_TRUE(Wait([&] { return kl->state() == K::kEmail; }));
  EXPECT_TRUE(kl->loginWindow->activeSelf());
  kl->Close();
  EXPECT_EQ(failed, 1);

  // With the review account named but a token stored, the token goes first.
  CreateAccount(kReviewEmail);
  // The review flag set earlier still holds, so replacing the file and running the configuration
  // again is enough to name the review account.
  server.SetConfigFile(settings.reviewConfigPath, ReviewFile(kReviewEmail, kPassword));
  ASSERT_EQ(RunConfig(), SDKGetConfigResultType::Success);
  StoreLogin("cat@example.com");
  windowShown = false;
  StartLogin();
  ASSERT_TRUE(WaitForLogin());
  ASSERT_TRUE(record.has_value());
  EXPECT_FALSE(windowShown);
  // Neither the automatic login nor the mark is set, which shows that the review account was not
  // used although the file names it.
  EXPECT_FALSE(sdk->autoLoginSet());
  EXPECT_FALSE(Preferences().Has(TovrakSDK::kGuestLoginKey));
  EXPECT_EQ(SDKHelper::AccountIdentify(), "cat@example.com");
}

TEST_F(TovrakSDKTest, APublicReviewRecordSwitchesOnTheReviewFeaturesWithoutTheReviewAddresses) {
  // The record says "inReview" is false, and the review features still switch on below. What
  // counts is that the record is there, not the value of this field.
  server.SetConfigFile(settings.publicReviewConfigPath, R"({"inReview":false})");
  ASSERT_EQ(RunConfig(), SDKGetConfigResultType::Success);
  EXPECT_TRUE(sdk->publicReviewConfig().has_value());
  // The review mode proper stays off, so only the feature answers change, while the path and the
  // header list are those of a release build.
  EXPECT_FALSE(sdk->ReviewMode());
  EXPECT_TRUE(SDKHelper::CheckIfFeatureRequiredBySDK("reviewEnv"));
  EXPECT_FALSE(SDKHelper::CheckIfFeatureRequiredBySDK("releaseEnv"));
  EXPECT_EQ(SDKHelper::BuildHttpUrl("kl_login"), settings.AccountServiceUrl() + "/game/kl_login");
  EXPECT_EQ(NamesOf(Headers()), kBaseHeaders);
}

}  // namespace
}  // namespace qylvane
