// The configuration chain against the running local game server: which files it fetches in which
// order, the fall-back to the backup file, and what each served configuration decides.
#include "online/config/remote_config.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/test_world.h"
#include "online/sdk/i_sdk_implement.h"
#include "online/sdk/sdk_helper.h"
#include "online/sdk/sdk_optional_interfaces.h"
#include "tests/support/dev_server.h"
#include "tests/support/frame_pump.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/stub_sdk.h"

namespace qylvane::testing {
namespace {

// Paths as the server receives them; the leading /game/ of this one is put on by buildHttpUrl,
// which is why a review build can ask for the same file under /game_test/.
constexpr const char* kDis = "/game/server_api/v1/dis";
constexpr const char* kBackup = "/configs/game_config.json";
constexpr const char* kReview = "/configs/review_9f.json";
constexpr const char* kPublicReview = "/configs/review_public.json";
// Nothing listens on port 1 of the loopback: the connection is refused at once.
constexpr const char* kUnreachable = "http://127.0.0.1:1";

// A release build of version 1.4.2 on platform 11 whose files come from one origin. FromSettings
// fills in the file addresses, and the fields below replace what would otherwise depend on the
// build or the registered SDK.
RemoteConfig::Options OptionsFor(const std::string& origin) {
  GameServerSettings settings;
  settings.configHost = origin;
  settings.reviewConfigPath = kReview;
  settings.publicReviewConfigPath = kPublicReview;
  RemoteConfig::Options options = RemoteConfig::Options::FromSettings(settings);
  options.reviewBuild = false;
  options.appVersion = "1.4.2";
  options.platformId = 11;
  // The origin is captured by value because the options outlive this call's argument.
  options.buildHttpUrl = [origin](const std::string& path) { return origin + "/game/" + path; };
  options.requestHeaders = [] { return RequestHeaders{}; };
  return options;
}

// The count stands beside the result so that a test can tell no answer from more than one.
struct Outcome {
  std::optional<SDKGetConfigResult> result;
  int calls = 0;
};

// Runs the whole chain and steps frames until its one answer.
Outcome RunChain(engine::testing::TestWorld& world, RemoteConfig& remote) {
  Outcome outcome;
  remote.GetConfig([&outcome](const SDKGetConfigResult& result) {
    outcome.result = result;
    ++outcome.calls;
  });
  // The fetches are answered over real sockets while frames are stepped, so the chain can't be
  // expected to finish inside GetConfig. A chain that gives no answer leaves the result empty, and
  // callers assert it before reading it.
  EXPECT_TRUE(StepUntil(world, [&] { return outcome.calls > 0; })) << "the chain gave no answer";
  return outcome;
}

struct File {
  // The constructor lets a row leave out the status, which is then 200.
  File(const char* path, const char* body, int status = 200) : path(path), body(body), status(status) {}
  const char* path;
  const char* body;
  int status;
};

// One served situation and what the chain must make of it. Files a row leaves out go back to the
// server's own default before the run, so a row that needs a failing game server has to say so.
struct Row {
  const char* name;
  std::vector<File> files;
  SDKGetConfigResultType type;
  std::optional<std::string> content;
  // An empty text and no value differ: a resource address ending in a slash gives an empty
  // version, while a run that settles on no record gives none.
  std::optional<std::string> resourceVersion;
  // The one error line logged ("{BACKUP}": the backup file's address); empty: none.
  std::string errorLog;
  struct Build {
    int platformId;
    // No value means English.
    std::optional<SystemLanguage> language;
    // Moves only the configuration host to the dead port; the game server stays within reach.
    bool backupUnreachable;
  } build;
};

const Row::Build kAndroid{11, std::nullopt, false};

// The resource version is the last part of the resource address, here "r42". The backup's record
// ends in "r7", so the version alone tells which file decided.
constexpr const char* kGood =
    R"({"minimalVersion":"1.2.0","configs":[{"version":"1.4.2","resourceUrl":"https://cdn.test/res/r42"}]})";
constexpr const char* kBackupGood =
    R"({"minimalVersion":"1.0.0","configs":[{"version":"1.4.2","platform":"11","resourceUrl":"https://cdn.test/b/r7"}]})";

// The rows also fix the order of the decisions: service maintenance, then the minimal version,
// then the record for this build, its expiry and its own maintenance. The first row serves a
// broken backup to show that it isn't needed, and the maintenance row asks for version 9.0.0 to
// show that maintenance is looked at first.
const std::vector<Row>& Rows() {
  using T = SDKGetConfigResultType;
  // Versions compare number by number, so 1.4.2 is older than 1.10.0 although it sorts after it as
  // text. A record's version must match as text, so "1.4.2 " with its blank finds nothing. Records
  // are tried in order: platform 11 skips the "8" record and takes "11,8" before the one open to
  // any platform. Maintenance of a single build still reports its resource version "v9", while an
  // expired record leaves none.
  static const std::vector<Row> rows = {
      {"the game server's configuration decides",
       {{kDis, kGood}, {kBackup, "broken"}},
       T::Success,
       std::nullopt,
       "r42",
       "",
       kAndroid},
      {"a game server answering 500 falls back to the backup silently",
       {{kDis, "down", 500}, {kBackup, kBackupGood}},
       T::Success,
       std::nullopt,
       "r7",
       "",
       kAndroid},
      {"an unreadable game-server reply falls back to the backup",
       {{kDis, "<html>"}, {kBackup, kBackupGood}},
       T::Success,
       std::nullopt,
       "r7",
       "",
       kAndroid},
      {"an unreadable backup file",
       {{kDis, "", 502}, {kBackup, "not json"}},
       T::ContentParseFailed,
       std::nullopt,
       std::nullopt,
       "Json parse error : not json",
       kAndroid},
      {"a backup file of the wrong shape",
       {{kDis, "", 502}, {kBackup, R"({"configs":{}})"}},
       T::ContentParseFailed,
       std::nullopt,
       std::nullopt,
       R"(Json parse error : {"configs":{}})",
       kAndroid},
      {"both unavailable",
       {{kDis, "", 500}, {kBackup, "gone", 404}},
       T::RequestFailed,
       std::nullopt,
       std::nullopt,
       "Config update server ({BACKUP}) is not available :404",
       kAndroid},
      {"the backup host unreachable",
       {{kDis, "", 500}},
       T::RequestFailed,
       std::nullopt,
       std::nullopt,
       "Config update server is not available",
       {11, std::nullopt, true}},
      {"service maintenance wins over a version too old",
       {{kDis, R"({"minimalVersion":"9.0.0","maintenanceInfo":{"time":"10:00","en":"Back at {TIME}, {TIME} sharp",)"
               R"("ja":"{TIME} ja"}})"}},
       T::UnderMaintenance,
       "Back at 10:00, 10:00 sharp",
       std::nullopt,
       "",
       kAndroid},
      {"an unreadable minimal version",
       {{kDis, R"({"minimalVersion":"1.2","configs":[]})"}},
       T::ContentParseFailed,
       std::nullopt,
       std::nullopt,
       "",
       kAndroid},
      {"a version older than the minimal one",
       {{kDis, R"({"minimalVersion":"1.10.0","configs":[{"version":"1.4.2","resourceUrl":"x/y"}]})"}},
       T::VersionTooLow,
       std::nullopt,
       std::nullopt,
       "",
       kAndroid},
      {"no record for this version text",
       {{kDis, R"({"minimalVersion":"1.0.0","configs":[{"version":"1.4.2 ","resourceUrl":"x/y"}]})"}},
       T::NoValidConfig,
       std::nullopt,
       std::nullopt,
       "",
       kAndroid},
      {"a matched record that has expired",
       {{kDis, R"({"minimalVersion":"1.0.0","configs":[{"version":"1.4.2","expired":true,"resourceUrl":"x/y"}]})"}},
       T::VersionTooLow,
       std::nullopt,
       std::nullopt,
       "",
       kAndroid},
      {"the first record whose platforms hold this one",
       {{kDis, R"({"minimalVersion":"1.0.0","configs":[{"version":"1.4.2","platform":"8","resourceUrl":"a/ios"},)"
               R"({"version":"1.4.2","platform":"11,8","resourceUrl":"a/both"},)"
               R"({"version":"1.4.2","resourceUrl":"a/any"}]})"}},
       T::Success,
       std::nullopt,
       "both",
       "",
       kAndroid},
      {"a platform item keeps its blank",
       {{kDis, R"({"minimalVersion":"1.0.0","configs":[{"version":"1.4.2","platform":"11, 8","resourceUrl":"a/b"}]})"}},
       T::NoValidConfig,
       std::nullopt,
       std::nullopt,
       "",
       {8, std::nullopt, false}},
      {"a resource address ending in a slash",
       {{kDis, R"({"minimalVersion":"1.0.0","configs":[{"version":"1.4.2","resourceUrl":"https://cdn.test/res/"}]})"}},
       T::Success,
       std::nullopt,
       "",
       "",
       kAndroid},
      {"build maintenance in the player's language",
       {{kDis, R"({"minimalVersion":"1.0.0","configs":[{"version":"1.4.2","resourceUrl":"r/v9",)"
               R"("maintenanceInfo":{"time":"3h","en":"en {TIME}","ja":"ja {TIME}","zhHans":"s","zhHant":"t"}}]})"}},
       T::UnderMaintenance,
       "ja 3h",
       "v9",
       "",
       {11, SystemLanguage::Japanese, false}},
  };
  return rows;
}

// One server and one world serve all rows, so whatever a row changes has to be put back or set
// anew before the next: the two files, the language and the log.
TEST(RemoteConfig, EachServedConfigurationGivesItsResultContentResourceVersionAndLog) {
  engine::testing::TestWorld world;
  DevServer server;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    // Without the resets a row that lists only the game server's file would run with the backup of
    // the row before.
    server.ResetConfigFile(kDis);
    server.ResetConfigFile(kBackup);
    for (const File& file : row.files) server.SetConfigFile(file.path, file.body, file.status);
    // Set for each row, since the language belongs to SDKHelper and not to the chain under test.
    SDKHelper::SetLanguage(row.build.language.value_or(SystemLanguage::English));
    RemoteConfig::Options options = OptionsFor(server.Url());
    options.platformId = row.build.platformId;
    // buildHttpUrl already holds the server's real origin, so this cuts off the backup and leaves
    // the game server answering.
    if (row.build.backupUnreachable) options.configHost = kUnreachable;
    // Worked out before the options are moved into the chain, as they can't be read afterwards.
    const std::string backupUrl = options.configHost + kBackup;
    RemoteConfig remote(std::move(options));
    world.log().Clear();

    const Outcome outcome = RunChain(world, remote);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->type, row.type);
    EXPECT_EQ(outcome.result->content, row.content);
    EXPECT_EQ(remote.resourceVersion(), row.resourceVersion);
    if (row.errorLog.empty()) {
      // Falling back to the backup is not an error, so those rows log none; only a failure of the
      // backup itself is reported.
      EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 0u);
    } else {
      std::string expected = row.errorLog;
      // The server's address is known only at run time, so the mark is filled in here; 8 is the
      // length of "{BACKUP}".
      if (const size_t at = expected.find("{BACKUP}"); at != std::string::npos) expected.replace(at, 8, backupUrl);
      // Counted as well as searched for, so a failure logged twice also fails the test.
      EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 1u);
      EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, expected)) << expected;
    }
    for (int i = 0; i < 5; ++i) world.Step();
    EXPECT_EQ(outcome.calls, 1);
  }
}

// Each run decides on what it loaded: a later configuration without this build's record leaves no
// record (so no resource address) behind, while the last resource version stands.
TEST(RemoteConfig, ALaterRunWithoutThisBuildsRecordLeavesNoRecord) {
  engine::testing::TestWorld world;
  DevServer server;
  server.SetConfigFile(kDis, kGood);
  RemoteConfig remote(OptionsFor(server.Url()));
  // The same RemoteConfig is run again below, so its state carries over from run to run; a new
  // object for each run would prove nothing.
  const Outcome first = RunChain(world, remote);
  ASSERT_TRUE(first.result);
  ASSERT_EQ(first.result->type, SDKGetConfigResultType::Success);
  ASSERT_TRUE(remote.config());
  EXPECT_EQ(remote.config()->resourceUrl, "https://cdn.test/res/r42");

  // The file is well formed and its minimal version is met, so the run gets as far as the records
  // and finds none for 1.4.2.
  server.SetConfigFile(kDis, R"({"minimalVersion":"1.0.0","configs":[{"version":"9.9.9","resourceUrl":"x/y"}]})");
  const Outcome second = RunChain(world, remote);
  ASSERT_TRUE(second.result);
  EXPECT_EQ(second.result->type, SDKGetConfigResultType::NoValidConfig);
  EXPECT_FALSE(remote.config());
  // The two values part here: the record is cleared, but the version of the last matched record
  // stays.
  EXPECT_EQ(remote.resourceVersion(), "r42");

  // A run stopped before the records (a version too old) does not decide on them.
  server.SetConfigFile(kDis, kGood);
  // Brings a record back, so that the next run has something to leave alone.
  ASSERT_EQ(RunChain(world, remote).result->type, SDKGetConfigResultType::Success);
  // 2.0.0 is above 1.4.2, so the run ends at the minimal version and its empty record list is not
  // looked at.
  server.SetConfigFile(kDis, R"({"minimalVersion":"2.0.0","configs":[]})");
  EXPECT_EQ(RunChain(world, remote).result->type, SDKGetConfigResultType::VersionTooLow);
  EXPECT_TRUE(remote.config());
}

TEST(RemoteConfig, AnUnreadableBackupFileIsLoggedCutShort) {
  engine::testing::TestWorld world;
  DevServer server;
  // The game server has to fail first, or the backup would not be read.
  server.SetConfigFile(kDis, "", 502);
  // The body is echoed in the log line, so 200,002 characters would land there uncut.
  const std::string big = "<" + std::string(200'000, 'x') + ">";
  server.SetConfigFile(kBackup, big);
  RemoteConfig remote(OptionsFor(server.Url()));
  const Outcome outcome = RunChain(world, remote);
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.result->type, SDKGetConfigResultType::ContentParseFailed);
  ASSERT_EQ(world.log().Count(engine::LogLevel::Error), 1u);
  std::string line;
  // Exactly one error was counted above, so the loop finds that line whatever else was logged
  // around it.
  for (const engine::LogEntry& entry : world.log().entries)
    if (entry.level == engine::LogLevel::Error) line = entry.text;
  // The start of the body must survive the cut, since it shows what kind of text came in place of
  // JSON.
  EXPECT_TRUE(line.starts_with("Json parse error : <xxx")) << line.substr(0, 40);
  EXPECT_LT(line.size(), 1000u);
  EXPECT_TRUE(line.ends_with("...")) << line.substr(line.size() - 10);
}

TEST(RemoteConfig, AReviewBuildLoadsTheReviewFileFirstAndKeepsItWhenALaterRunCannot) {
  engine::testing::TestWorld world;
  DevServer server;
  server.SetConfigFile(kReview, R"({"host":"https://review.test","pass":"p4ss","email":"r@test","password":"pw"})");
  server.SetConfigFile(kDis, kGood);
  // Once the review record is loaded the game server is asked under /game_test/, so the
  // configuration has to be served there too.
  server.SetConfigFile("/game_test/server_api/v1/dis", kGood);
  // The address and header functions need the chain they are handed to, which does not exist yet.
  // They reach it through this pointer, which must be set before the first run.
  RemoteConfig* live = nullptr;
  RemoteConfig::Options options = OptionsFor(server.Url());
  options.reviewBuild = true;
  // As the platform SDK does: review mode follows the review record from the moment it loads.
  options.buildHttpUrl = [&](const std::string& path) {
    return server.Url() + (live->reviewConfig() ? "/game_test/" : "/game/") + path;
  };
  options.requestHeaders = [&]() -> RequestHeaders {
    // Before the review record is there, no extra headers are sent.
    if (!live->reviewConfig()) return {};
    return {{"game_test_pass", live->reviewConfig()->pass.value_or("")},
            {"target_url", live->reviewConfig()->host.value_or("")}};
  };
  RemoteConfig remote(std::move(options));
  live = &remote;

  Outcome first = RunChain(world, remote);
  ASSERT_TRUE(first.result);
  EXPECT_EQ(first.result->type, SDKGetConfigResultType::Success);
  // This record must load before the game server is asked, because it changes both the address and
  // the headers of that request; the checks on the last request below depend on this order.
  ASSERT_TRUE(remote.reviewConfig());
  EXPECT_EQ(remote.reviewConfig()->email, "r@test");
  EXPECT_FALSE(remote.publicReviewConfig());
  // The game server's good reply ends the chain without a backup fetch, so the last request
  // received is that one.
  const ReceivedRequest request = server.LastRequest();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/game_test/server_api/v1/dis");
  EXPECT_EQ(request.Header("target_url"), "https://review.test");
  EXPECT_EQ(request.Header("game_test_pass"), "p4ss");

  // The second run can't get the review file and turns to the public one. The failed fetch must
  // not wipe the record from the first run, or the review address and headers would be lost with
  // it.
  server.SetConfigFile(kReview, "gone", 404);
  server.SetConfigFile(kPublicReview, R"({"inReview":false})");
  Outcome second = RunChain(world, remote);
  ASSERT_TRUE(second.result);
  EXPECT_EQ(second.result->type, SDKGetConfigResultType::Success);
  ASSERT_TRUE(remote.reviewConfig());
  EXPECT_EQ(remote.reviewConfig()->host, "https://review.test");
  // Both records are held now: the old one from the first run and the public one just read.
  EXPECT_TRUE(remote.publicReviewConfig());
  // A missing review file is no error; the chain goes on without logging one.
  EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 0u);
}

// The review file is served and readable here, so a build that asked for it would end up with a
// record. This server also keeps a list of its requests, which shows what was asked for and in
// what order.
TEST(RemoteConfig, AReleaseBuildNeverAsksForTheReviewFile) {
  engine::testing::TestWorld world;
  LoopbackHttpServer files([](const LoopbackHttpServer::Received& request) {
    const std::string target = request.target;
    if (target == kReview) return LoopbackHttpServer::Reply{200, {}, R"({"email":"r@test","password":"pw"})"};
    if (target == kPublicReview) return LoopbackHttpServer::Reply{200, {}, R"({"inReview":true})"};
    if (target == kDis) return LoopbackHttpServer::Reply{200, {}, kGood};
    // The backup falls under this 404; the run succeeds without it.
    return LoopbackHttpServer::Reply{404, {}, ""};
  });
  RemoteConfig remote(OptionsFor(files.Url("")));

  Outcome outcome = RunChain(world, remote);
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.result->type, SDKGetConfigResultType::Success);
  EXPECT_FALSE(remote.reviewConfig());
  ASSERT_TRUE(remote.publicReviewConfig());
  // A release build reads the public review file, and being in review does not stop the chain from
  // deciding on the configuration.
  EXPECT_TRUE(remote.publicReviewConfig()->inReview);
  std::vector<std::string> targets;
  for (const auto& received : files.received()) targets.push_back(received.target);
  // Comparing the whole list also rules out a backup fetch and repeated requests.
  EXPECT_EQ(targets, (std::vector<std::string>{kPublicReview, kDis}));
}

TEST(RemoteConfig, FetchesThatNeverAnswerTimeOutIntoARequestFailure) {
  engine::testing::TestWorld world;
  LoopbackHttpServer silent([](const LoopbackHttpServer::Received&) {
    LoopbackHttpServer::Reply reply;
    // The reply is held back, so the client sees neither an answer nor a refused connection and
    // only its own time limit can end the wait.
    reply.hold = true;
    return reply;
  });
  const std::string origin = silent.Url("");
  RemoteConfig::Options options = OptionsFor(origin);
  // A review build, so that the longest path is taken: both review files, the game server and the
  // backup.
  options.reviewBuild = true;
  // The waits of four fetches add up, so a short limit keeps the test quick.
  options.timeoutSeconds = 0.2;
  RemoteConfig remote(std::move(options));

  Outcome outcome = RunChain(world, remote);
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.result->type, SDKGetConfigResultType::RequestFailed);
  // Without a status code the line is the same as for a backup host that can't be reached; a 404
  // would be added to it.
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Config update server is not available"));
  std::vector<std::string> targets;
  for (const auto& received : silent.received()) targets.push_back(received.target);
  // Each silent fetch must let the next one start. Only the failure of the last, the backup,
  // becomes the result.
  EXPECT_EQ(targets, (std::vector<std::string>{kReview, kPublicReview, kDis, kBackup}));
}

// The registered SDK's game-server address and headers, as the chain asks the facade for them.
class AddressingSDK : public StubSDK {
 public:
  // The headers are set once here; the test later finds them on the game server's request.
  explicit AddressingSDK(std::string origin) : StubSDK(std::move(origin)) {
    headers = {{"game_id", "g-7"}, {"i18n", "ja"}};
  }
  std::string BuildSocketIOUrl(const std::string&) override { return origin; }
};

TEST(RemoteConfig, WithoutAddressesOfItsOwnTheChainAsksTheRegisteredSDKAndWithoutOneGoesToTheBackup) {
  engine::testing::TestWorld world;
  DevServer server;
  server.SetConfigFile(kDis, kGood);
  // Both files are good and end in different resource versions, so the version shows which way the
  // chain went.
  server.SetConfigFile(kBackup, kBackupGood);
  RemoteConfig::Options options = OptionsFor(server.Url());
  // Empty functions make the chain ask the registered SDK for the address and the headers.
  options.buildHttpUrl = nullptr;
  options.requestHeaders = nullptr;

  // The options are copied, not moved, because the second chain uses them again.
  RemoteConfig lone(options);
  Outcome before = RunChain(world, lone);
  ASSERT_TRUE(before.result);
  EXPECT_EQ(before.result->type, SDKGetConfigResultType::Success);
  // The game server's file was ready to give "r42", so "r7" shows that the chain had no address
  // for it and went to the backup without failing.
  EXPECT_EQ(lone.resourceVersion(), "r7");
  EXPECT_EQ(server.LastRequest().path, kBackup);

  // Registered only after the first run; the order matters, since that run needs a world without
  // an SDK.
  SDKHelper::SetImplement(std::make_shared<AddressingSDK>(server.Url()));
  RemoteConfig remote(options);
  Outcome after = RunChain(world, remote);
  ASSERT_TRUE(after.result);
  EXPECT_EQ(after.result->type, SDKGetConfigResultType::Success);
  EXPECT_EQ(remote.resourceVersion(), "r42");
  const ReceivedRequest request = server.LastRequest();
  EXPECT_EQ(request.path, kDis);
  EXPECT_EQ(request.Header("game_id"), "g-7");
  EXPECT_EQ(request.Header("i18n"), "ja");
}

// An unreadable minimal version is the file's fault and gives a result, but an unreadable version
// of the app itself leaves nothing to compare and takes the exit path.
TEST(RemoteConfig, AnUnreadableAppVersionEndsTheAppWithoutAResult) {
  engine::testing::TestWorld world;
  DevServer server;
  server.SetConfigFile(kDis, kGood);
  int exits = 0;
  // Replaces the forced exit with a counter, so the test process lives on to check it.
  SDKHelper::SetInternalErrorForceExit([&exits] { ++exits; });
  RemoteConfig::Options options = OptionsFor(server.Url());
  // Two numbers instead of three, which can't be read as a version.
  options.appVersion = "1.4";
  RemoteConfig remote(std::move(options));
  int calls = 0;
  // GetConfig is called directly, since RunChain would wait for an answer that must not come.
  remote.GetConfig([&calls](const SDKGetConfigResult&) { ++calls; });

  ASSERT_TRUE(StepUntil(world, [&] { return exits > 0; }));
  // A few more frames give a late answer or a second exit the chance to show up.
  for (int i = 0; i < 5; ++i) world.Step();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(calls, 0);
  // The configuration was loaded and kept before the app's version was looked at.
  EXPECT_TRUE(remote.serverConfig());
}

}  // namespace
}  // namespace qylvane::testing
