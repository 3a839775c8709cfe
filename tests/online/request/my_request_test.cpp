/*
 * Drives MyRequest against a scripted local HTTP server and checks what is sent, how replies
 * become callbacks, and which side effects run around them. Script sets the server's answer, Run
 * sends a request and returns its outcome, and the events, popups, grants and achievements of
 * RequestWorld record what the request layer asked its services to do, in order. Replies built
 * with SealedFor count as signed and may act through their headers, while an unsigned success
 * reply may not. Confirm answers a recorded popup, and tests clear the events beforehand to see
 * what the answer alone causes.
 */
#include "online/request/my_request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/net/http_client.h"
#include "engine/platform/device_identifier.h"
#include "online/neighbours/achievement_updates.h"
#include "online/request/request_layer_services.h"
#include "tests/online/request/request_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {
namespace {

using testing::RequestWorld;
using Reply = RequestWorld::Reply;
using Received = RequestWorld::Received;
using Strings = std::vector<std::string>;

// One "key=text" pair per line. "shop.closed" is there for the 403 case whose body is itself a key
// of this table.
constexpr const char* kLocaleTable =
    "account.deviceConflictTitle=Signed in elsewhere\n"
    "account.deviceConflictText=Another device signed in\n"
    "account.loginExpiredHint=Your login expired\n"
    "account.abnormalUserDate=Account data looks wrong\n"
    "system.hint=Notice\n"
    "shop.closed=The shop is closed today";

// Builds a reply without a seal. The failure tests use it throughout, so error statuses are
// handled without a signature.
Reply Status(int status, std::string body) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

TEST(MyRequest, CarriesTheLayersHeadersAFreshCheckStringAndTheCallersHeaders) {
  RequestWorld w;
  auto request = w.NewRequest();
  auto other = w.NewRequest();
  // SetHeader replaces a header of the same name, here the device id the layer had filled in,
  // whereas AddHeader appends another one. That is why device-id is counted once below and x-tag
  // twice.
  request->SetHeader("device-id", "sdk-device")
      .SetHeader("token", "t-1")
      .AddHeader("x-tag", "a")
      .AddHeader("x-tag", "b");
  // The check string belongs to one request: two requests made one after the other must not share
  // it, and the header sent later has to equal what verifyStr() returned.
  EXPECT_NE(request->verifyStr(), other->verifyStr());
  EXPECT_TRUE(std::regex_match(request->verifyStr(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}")));
  EXPECT_EQ(request->httpRequest().timeoutSeconds, 5.0);
  w.Script([](const Received&) { return Reply{}; });
  ASSERT_TRUE(w.Run(request).text);

  // The assertions look at what the server received rather than at the request object, so they
  // cover the HTTP client's part as well.
  std::vector<Received> seen = w.server.received();
  ASSERT_EQ(seen.size(), 1u);
  const engine::HttpHeaders& h = seen[0].headers;
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, "{}");
  EXPECT_EQ(engine::FindHeader(h, "version"), "0.1.0");
  EXPECT_EQ(engine::FindHeader(h, "device-id"), "sdk-device");
  EXPECT_EQ(std::count_if(h.begin(), h.end(), [](const auto& p) { return p.first == "device-id"; }), 1);
  EXPECT_EQ(engine::FindHeader(h, "broadcast-syncid"), "b-7");
  EXPECT_EQ(engine::FindHeader(h, "mail-syncid"), "m-3");
  EXPECT_EQ(engine::FindHeader(h, "verify"), request->verifyStr());
  EXPECT_EQ(engine::FindHeader(h, "Content-Type"), "application/json");
  EXPECT_EQ(engine::FindHeader(h, "Accept"), "application/json");
  EXPECT_EQ(engine::FindHeader(h, "token"), "t-1");
  EXPECT_EQ(std::count_if(h.begin(), h.end(), [](const auto& p) { return p.first == "x-tag"; }), 2);
  // No SDK reports a resource version here.
  EXPECT_FALSE(engine::FindHeader(h, "game-resource-ver"));
  // Nothing of the request's headers reaches the log.
  for (const auto& entry : w.world.log().entries) EXPECT_EQ(entry.text.find("t-1"), std::string::npos);
}

// Fields() gives the JSON names and their order, so goodId is written before note in the body that
// a later test compares character by character.
struct PurchaseRecord {
  int32_t goodId = 0;
  std::string note;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("goodId", &PurchaseRecord::goodId),
                             engine::Field("note", &PurchaseRecord::note));
  }
};

// The sync ids come from the server: one holding a line break would make the HTTP client refuse
// every request that carries it, until the id changes. Such a header is left out instead.
TEST(MyRequest, ASyncIdHoldingALineBreakIsLeftOutAndTheRequestStillGoes) {
  RequestWorld w;
  // If this value were written out unchanged, the part after the line break would arrive as a
  // header of its own; the check for x-admin covers that.
  RequestLayerServices::Current().broadcastSyncId = [] { return std::string("b-7\r\nx-admin: 1"); };
  // A line break at the very end is enough to have the header left out.
  RequestLayerServices::Current().mailSyncId = [] { return std::string("m-3\n"); };
  w.Script([](const Received&) { return Reply{}; });
  // Two requests, because the bad ids stay in place between them: the second must get through just
  // like the first.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(w.Run().text) << "request " << i;
  for (const Received& seen : w.server.received()) {
    EXPECT_FALSE(engine::FindHeader(seen.headers, "broadcast-syncid"));
    EXPECT_FALSE(engine::FindHeader(seen.headers, "mail-syncid"));
    EXPECT_FALSE(engine::FindHeader(seen.headers, "x-admin"));
    EXPECT_TRUE(engine::FindHeader(seen.headers, "verify"));
  }
  EXPECT_TRUE(w.world.log().ContainsSubstring("Left out the request header \"broadcast-syncid\""));
  // The log names the header that was left out but must not repeat its value.
  EXPECT_FALSE(w.world.log().ContainsSubstring("x-admin"));

  // A sound id goes out again as soon as the server sends one.
  RequestLayerServices::Current().broadcastSyncId = [] { return std::string("b-8"); };
  ASSERT_TRUE(w.Run().text);
  EXPECT_EQ(engine::FindHeader(w.server.received().back().headers, "broadcast-syncid"), "b-8");
}

// The device id the game server sees is a digest of the machine id: the raw id never goes out, in
// any header or in the body.
TEST(MyRequest, TheMachineIdNeverLeavesTheMachine) {
  RequestWorld w;
  std::string machineId;
  // Takes the first of the two files that yields a non-empty line. machineId stays empty when
  // neither does, which the test handles separately further down.
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    if (in && std::getline(in, machineId) && !machineId.empty()) break;
  }
  w.Script([](const Received&) { return Reply{}; });
  ASSERT_TRUE(w.Run().text);
  const Received seen = w.server.received().at(0);
  const std::optional<std::string> sent = engine::FindHeader(seen.headers, "device-id");
  ASSERT_TRUE(sent);
  // A machine id on Linux is 32 hex digits as well, so the shape alone cannot tell the digest from
  // the raw id. The comparison further down does that.
  EXPECT_TRUE(std::regex_match(*sent, std::regex("[0-9a-f]{32}"))) << *sent;
  EXPECT_EQ(*sent, engine::DeviceIdentifier::Get());
  if (machineId.empty()) {
    // No machine id here: the id is a random one kept in the preferences, the same on every call.
    EXPECT_EQ(engine::DeviceIdentifier::Get(), *sent);
    // Stopping here is necessary: searching for an empty text finds it at position 0 of any
    // string, so the checks below would fail for no reason.
    return;
  }
  // Both sides are lowered so that an id sent in capitals is still found. The parameter is an
  // unsigned char because tolower is undefined for negative values.
  auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  EXPECT_NE(lower(*sent), lower(machineId));
  for (const auto& [name, value] : seen.headers)
    EXPECT_EQ(lower(value).find(lower(machineId)), std::string::npos) << name;
  EXPECT_EQ(lower(seen.body).find(lower(machineId)), std::string::npos);
  EXPECT_EQ(lower(seen.target).find(lower(machineId)), std::string::npos);
}

TEST(MyRequest, ARecordBodyIsItsJsonText) {
  RequestWorld w;
  auto request = MyRequest::Create(w.server.Url("/cmd"), "POST", false);
  // Nothing is sent here; the body is read from the prepared request. Quotes inside the note must
  // come out escaped, and the content type is set along with the body.
  request->SetDataAsJson(PurchaseRecord{7, "a \"b\""});
  EXPECT_EQ(request->httpRequest().body, "{\"goodId\":7,\"note\":\"a \\\"b\\\"\"}");
  EXPECT_EQ(engine::FindHeader(request->httpRequest().headers, "content-type"), "application/json");
}

TEST(MyRequest, FailureStatusesBecomeErrorRecordsAfterTheirPopups) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool loggedIn;
    int code;
    std::string message;
    // The popup's title and text as shown; none: no popup.
    std::optional<std::pair<std::string, std::string>> popup;
    Strings afterConfirm;
  };
  // The code comes from the body if that is a JSON error record, with 0 when the record has no
  // code. Otherwise it is the negated status and the message is the raw body: "[1,2]" with status
  // 500 gives -500 and "[1,2]". A 401 opens a popup just for a logged-in user, and its body picks
  // the text. A 403 opens one in either case and shows its body, translated if it is a known key.
  const Case cases[] = {
      {"JSON body with a code",
       400,
       "{\"code\":4,\"message\":\"Not enough dots\",\"leftAmount\":3}",
       true,
       4,
       "Not enough dots",
       std::nullopt,
       {}},
      {"JSON body without a code", 400, "{\"message\":\"m\"}", true, 0, "m", std::nullopt, {}},
      {"plain text body", 400, "Bad things", true, -400, "Bad things", std::nullopt, {}},
      {"JSON that is not an error record", 500, "[1,2]", true, -500, "[1,2]", std::nullopt, {}},
      {"empty body", 502, "", true, -502, "", std::nullopt, {}},
      {"401 before login", 401, "Expired", false, -401, "Expired", std::nullopt, {}},
      {"401 login expired", 401, "Expired", true, -401, "Expired",
       std::make_pair("Signed in elsewhere", "Your login expired"), Strings{"backToFirstScene"}},
      {"401 abnormal account", 401, "AbnormalUserDate", true, -401, "AbnormalUserDate",
       std::make_pair("Signed in elsewhere", "Account data looks wrong"), Strings{"logout"}},
      {"401 another device", 401, "Conflict", true, -401, "Conflict",
       std::make_pair("Signed in elsewhere", "Another device signed in"), Strings{"logout"}},
      {"403 with a locale key", 403, "shop.closed", true, -403, "shop.closed",
       std::make_pair("Notice", "The shop is closed today"), Strings{"logout"}},
      {"403 with a plain text, logged out", 403, "Closed for you", false, -403, "Closed for you",
       std::make_pair("Notice", "Closed for you"), Strings{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, so popups, events and log entries of one case cannot satisfy
    // the checks of the next.
    RequestWorld w;
    MultiLanguageService::LoadText(kLocaleTable);
    if (c.loggedIn) w.userId = "uid-1";
    w.Script([&](const Received&) { return Status(c.status, c.body); });
    // Made blocking so that the lock checks below mean something: a failed request has to give
    // back both locks.
    auto request = w.NewRequest(/*block=*/true);
    request->OnStatus(c.status, [&](const MyResponse& r) { w.events.push_back("status " + r.DataAsText()); });
    RequestWorld::Outcome outcome = w.Run(request);
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.text);
    EXPECT_EQ(outcome.error->code, c.code);
    EXPECT_EQ(outcome.error->message, c.message);
    EXPECT_FALSE(TouchBlocker::animLock().Locked());
    EXPECT_FALSE(BottomBar::BackLock().Locked());
    EXPECT_TRUE(w.world.log().Contains(engine::LogLevel::Error, "RequestFailed: " + request->url() + " [" +
                                                                    std::to_string(c.status) + "] " + c.message +
                                                                    "\t   (" + c.body + ")"));
    // The order is part of the contract: the handler for the status runs first, then the popup
    // opens, and the error callback comes last.
    Strings expected{"status " + c.body};
    if (c.popup) expected.push_back("popup");
    expected.push_back("error");
    EXPECT_EQ(w.events, expected);
    if (!c.popup) {
      EXPECT_TRUE(w.popups.empty());
      continue;
    }
    ASSERT_EQ(w.popups.size(), 1u);
    // The title and text were translated before the popup was requested, so titleKey and textKey
    // hold finished texts here instead of keys.
    EXPECT_TRUE(w.popups[0].plainTexts);
    EXPECT_FALSE(w.popups[0].withCancel);
    EXPECT_EQ(w.popups[0].titleKey, c.popup->first);
    EXPECT_EQ(w.popups[0].textKey, c.popup->second);
    w.events.clear();
    w.Confirm(0);
    // An expired login leads back to the first scene, the other logged-in cases log out, and the
    // logged-out 403 does nothing further.
    EXPECT_EQ(w.events, c.afterConfirm);
  }
}

TEST(MyRequest, LongFailureBodiesAreCutInTheLog) {
  RequestWorld w;
  // The callback still receives all 5000 characters; the shortening applies to the log alone,
  // where an entry stays below 1200 characters.
  std::string body(5000, 'x');
  w.Script([&](const Received&) { return Status(500, body); });
  RequestWorld::Outcome outcome = w.Run();
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->message, body);
  for (const auto& entry : w.world.log().entries) EXPECT_LT(entry.text.size(), 1200u);
}

TEST(MyRequest, MaintenanceRepliesOpenOnePopupAtATime) {
  RequestWorld w;
  w.Script([](const Received&) { return Status(503, "Maintenance"); });
  engine::HttpClient& client = engine::HttpClient::Current();
  std::vector<int> codes;
  auto sendOne = [&] {
    auto request = w.NewRequest(true);
    request->Error([&](const MyRequest::ErrorResult& e) { codes.push_back(e.code); });
    request->Send();
  };
  // Two replies that land in the same frame.
  sendOne();
  sendOne();
  while (client.InFlight() > 0) client.Poll();
  // Polling until nothing is in flight brings in both replies before this single step, so the
  // second is handled while the popup of the first is still showing.
  w.world.Step();
  // Holding back the second popup must not hold back the second error callback: both requests
  // report -503.
  EXPECT_EQ(codes, (std::vector<int>{-503, -503}));
  ASSERT_EQ(w.popups.size(), 1u);
  EXPECT_EQ(w.popups[0].titleKey, "system.serverMaintenanceTitle");
  EXPECT_EQ(w.popups[0].textKey, "system.serverMaintenanceText");
  // Unlike the 401 and 403 popups, this one is given locale keys and leaves the translation to the
  // popup.
  EXPECT_FALSE(w.popups[0].plainTexts);
  EXPECT_TRUE(MyRequest::serverUnderMaintenancePopupShow());

  // No window is open any more (it was closed without an answer): the next 503 opens one again.
  w.world.Step();
  w.Run(true);
  ASSERT_EQ(w.popups.size(), 2u);
  w.events.clear();
  // Answers the second popup. Confirming clears the flag, so a later 503 can ask again, and takes
  // the player back to the first scene.
  w.Confirm(1);
  EXPECT_FALSE(MyRequest::serverUnderMaintenancePopupShow());
  EXPECT_EQ(w.events, Strings{"backToFirstScene"});
}

TEST(MyRequest, NoResponseIsCodeMinusOneWithTheLocksAlreadyGivenBack) {
  RequestWorld w;
  uint16_t closedPort = 0;
  {
    // The server exists just long enough to be given a free port. Once the block ends nobody
    // listens there, so the connection attempt fails without any reply.
    testing::LoopbackHttpServer gone([](const Received&) { return Reply{}; });
    closedPort = gone.port();
  }
  std::string url = "http://127.0.0.1:" + std::to_string(closedPort) + "/cmd";
  auto request = MyRequest::Create(url, "POST", true);
  request->SetDataAsJson("{}");
  // Left empty until the callback runs. An empty optional does not equal false, so the check below
  // also fails if the callback is never called.
  std::optional<bool> lockedInCallback;
  request->Error([&](const MyRequest::ErrorResult&) {
    lockedInCallback = TouchBlocker::animLock().Locked() || BottomBar::BackLock().Locked();
  });
  RequestWorld::Outcome outcome = w.Run(request);
  ASSERT_TRUE(outcome.error);
  // -1 stands apart from the negated statuses of the other failures and comes with an empty
  // message, as there was no reply to take one from.
  EXPECT_EQ(outcome.error->code, -1);
  EXPECT_EQ(outcome.error->message, "");
  EXPECT_EQ(lockedInCallback, false);
  EXPECT_TRUE(w.world.log().Contains(engine::LogLevel::Error, "Request timeout: " + url));
  EXPECT_TRUE(w.popups.empty());
}

TEST(MyRequest, ABlockingRequestHoldsTouchesAndTheBackKeyUntilItsReplyIsHandled) {
  RequestWorld w;
  w.Script([](const Received& r) { return RequestWorld::SealedFor(r, "{}"); });
  auto request = w.NewRequest(true);
  std::optional<bool> lockedInCallback;
  request->On([&](const MyResponse&) {
    lockedInCallback = TouchBlocker::animLock().Locked() || BottomBar::BackLock().Locked();
  });
  // The plain request goes first to show that a non-blocking one takes neither lock; the checks
  // after it would otherwise see those of the blocking request.
  auto plain = w.NewRequest(false);
  plain->Send();
  EXPECT_FALSE(TouchBlocker::animLock().Locked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  request->Send();
  // Both locks are held as soon as Send returns, before the world has stepped, so no tap can slip
  // in between.
  EXPECT_TRUE(TouchBlocker::animLock().Locked());
  EXPECT_TRUE(BottomBar::BackLock().Locked());
  ASSERT_TRUE(testing::StepUntil(w.world, [&] { return lockedInCallback.has_value(); }));
  // By the time the success callback runs the locks are released, so it may open a window that the
  // player can use at once.
  EXPECT_EQ(lockedInCallback, false);
}

struct EffectCase {
  const char* name;
  engine::HttpHeaders headers;
  // Cases that leave this out count as logged in.
  bool loggedIn = true;
};

TEST(MyRequest, SignedRepliesHeadersActBeforeTheSuccessCallback) {
  RequestWorld w;
  w.userId = "uid-1";
  // Fixes the clock so that the time stamp of an achievement is known: 4 March 2026, 05:06:07
  // becomes "03/04/2026 05:06:07", month first.
  w.world.wallClock().Set(std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) + std::chrono::hours(5) +
                          std::chrono::minutes(6) + std::chrono::seconds(7));
  SaveManagement& save = SaveManagement::Current();
  // Marked already (and seen): the mark stays as it is.
  save.SaveBool(SaveManagement::GetNewItemKey("ach.b", "uid-1"), false);
  int updates = 0;
  AchievementUpdates::AddOnAchievementUpdated([&] {
    ++updates;
    w.events.push_back("achievementsUpdated");
  });
  w.Script([](const Received& r) {
    Reply reply = RequestWorld::SealedFor(r, "{\"code\":0}");
    // Two achievements, of which ach.a alone asks to be shown. "true" triggers the broadcast sync,
    // but "TRUE" in capitals does not trigger the mail sync: no mailSync appears among the
    // expected events.
    reply.headers.insert(reply.headers.end(),
                         {{"new-achievements",
                           "{\"achievements\":[{\"achievementId\":\"ach.a\",\"show\":true},"
                           "{\"achievementId\":\"ach.b\",\"show\":false}]}"},
                          {"achievement-extra-awards", "{\"awards\":[\"illustration.x\",\"coin\"]}"},
                          {"broadcast-expires", "true"},
                          {"mail-expires", "TRUE"}});
    return reply;
  });
  size_t toastsQueued = 0;
  // The toasts are counted inside the success callback, which proves that the headers have been
  // dealt with by then.
  auto request = w.NewRequest();
  request->On([&](const MyResponse&) {
    // The first toast goes on screen at once; later ones wait in the queue.
    if (ToastControl* toasts = ToastControl::instance()) toastsQueued = toasts->queued() + (toasts->current() ? 1 : 0);
  });
  ASSERT_TRUE(w.Run(request).text);
  // Both achievements are stored before the one update notification, the sync follows, and the
  // caller's success comes last, so it sees the finished state.
  EXPECT_EQ(w.events,
            (Strings{"achievement ach.a", "achievement ach.b", "achievementsUpdated", "broadcastSync", "ok"}));
  ASSERT_EQ(w.achievements.size(), 2u);
  EXPECT_EQ(w.achievements[0].getTime, "03/04/2026 05:06:07");
  EXPECT_EQ(w.grants, (Strings{"illustration.x x1", "coin x1"}));
  EXPECT_EQ(updates, 1);
  // Each default is the opposite of the expected value, so a missing key would fail the check
  // instead of passing by accident.
  EXPECT_TRUE(save.LoadBool(SaveManagement::GetNewItemKey("ach.a", "uid-1"), false));
  EXPECT_FALSE(save.LoadBool(SaveManagement::GetNewItemKey("ach.b", "uid-1"), true));
  EXPECT_EQ(toastsQueued, 1u);
}

TEST(MyRequest, HeadersThatMustNotActDoNot) {
  // In the first case the mail sync runs even without a user, since it is not tied to the
  // achievements. In the second the cut-off JSON is skipped while the coin is still granted, and
  // "yes" does not count as "true". In the third an array stands where an object belongs, and a
  // number where an array belongs.
  const EffectCase cases[] = {
      {"no user: no achievements or grants, syncs still run",
       {{"new-achievements", "{\"achievements\":[{\"achievementId\":\"ach.a\",\"show\":true}]}"},
        {"achievement-extra-awards", "{\"awards\":[\"coin\"]}"},
        {"mail-expires", "true"}},
       false},
      {"malformed JSON is ignored, the rest acts",
       {{"new-achievements", "{\"achievements\":[{\"achievementId\":"},
        {"achievement-extra-awards", "{\"awards\":[\"coin\"]}"},
        {"broadcast-expires", "yes"}}},
      {"wrong JSON types are ignored", {{"new-achievements", "[]"}, {"achievement-extra-awards", "{\"awards\":7}"}}},
  };
  // Matched to the cases by index, so a new case needs an entry at the same position in both
  // lists.
  const Strings expectedEvents[] = {{"mailSync", "ok"}, {"ok"}, {"ok"}};
  const Strings expectedGrants[] = {{}, {"coin x1"}, {}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const EffectCase& c = cases[i];
    SCOPED_TRACE(c.name);
    RequestWorld w;
    if (c.loggedIn) w.userId = "uid-1";
    w.Script([&](const Received& r) {
      Reply reply = RequestWorld::SealedFor(r, "{}");
      reply.headers.insert(reply.headers.end(), c.headers.begin(), c.headers.end());
      return reply;
    });
    ASSERT_TRUE(w.Run().text);
    EXPECT_EQ(w.events, expectedEvents[i]);
    EXPECT_EQ(w.grants, expectedGrants[i]);
    EXPECT_TRUE(w.achievements.empty());
  }
}

TEST(MyRequest, AnEmptyUnsignedReplyReachesSuccessButItsHeadersAreIgnored) {
  RequestWorld w;
  w.userId = "uid-1";
  w.Script([](const Received&) {
    // An empty body without a seal is still accepted as a success. Its headers must have no
    // effect, though: no achievement, no popup and no sync, which leaves "ok" as the single event.
    Reply reply;
    reply.headers = {{"new-achievements", "{\"achievements\":[{\"achievementId\":\"ach.a\",\"show\":true}]}"},
                     {"game-resource-expired", "true"},
                     {"mail-expires", "true"}};
    return reply;
  });
  RequestWorld::Outcome outcome = w.Run();
  ASSERT_TRUE(outcome.text);
  EXPECT_EQ(*outcome.text, "");
  EXPECT_EQ(w.events, Strings{"ok"});
  EXPECT_TRUE(w.popups.empty());
  // The log lists the names of the ignored headers in the order they arrived, without their
  // values.
  EXPECT_TRUE(w.world.log().ContainsSubstring(
      "Ignored the headers of an unsigned reply: new-achievements, game-resource-expired, mail-expires"));
}

TEST(MyRequest, ExpiredGameResourcesAskOnceAndStartOverOnConfirm) {
  RequestWorld w;
  w.Script([](const Received& r) {
    Reply reply = RequestWorld::SealedFor(r, "{}");
    reply.headers.emplace_back("game-resource-expired", "true");
    return reply;
  });
  // While a level holds the toasts back, nothing is asked.
  ToastControl::SetAllowShowToast(false);
  ASSERT_TRUE(w.Run().text);
  EXPECT_TRUE(w.popups.empty());
  // Allowed again, the next reply asks after all: the one suppressed before must not have used up
  // the question.
  ToastControl::SetAllowShowToast(true);
  ASSERT_TRUE(w.Run().text);
  ASSERT_EQ(w.popups.size(), 1u);
  EXPECT_EQ(w.popups[0].titleKey, "system.gameResourceExpiredTitle");
  EXPECT_EQ(w.popups[0].textKey, "system.gameResourceExpiredText");
  EXPECT_TRUE(MyRequest::gameResourceExpiredPopupShow());
  w.events.clear();
  w.Confirm(0);
  // The cached addresses are dropped and the update check is requested before the scene changes,
  // so that starting over works with fresh data.
  EXPECT_EQ(w.events, (Strings{"flushUrlMapCache", "needRecheckUpdate", "backToFirstScene"}));
  EXPECT_FALSE(MyRequest::gameResourceExpiredPopupShow());
}

TEST(MyRequest, UnsetServicesAreLoggedOnceAndSkipped) {
  RequestWorld w;
  // Has to come after RequestWorld is built, because that installs the recording services which
  // the other tests rely on.
  RequestLayerServices::Current() = RequestLayerServices{};
  w.Script([](const Received& r) {
    Reply reply = RequestWorld::SealedFor(r, "{}");
    reply.headers.emplace_back("new-achievements", "{\"achievements\":[{\"achievementId\":\"a\",\"show\":true}]}");
    reply.headers.emplace_back("mail-expires", "true");
    return reply;
  });
  ASSERT_TRUE(w.Run().text);
  // The second run meets the same unset services. It must succeed as well and add no further log
  // entry.
  ASSERT_TRUE(w.Run().text);
  EXPECT_TRUE(w.achievements.empty());
  size_t noUser = 0, noMail = 0;
  for (const auto& entry : w.world.log().entries) {
    // Adds 1 for an entry that matches the whole text and 0 otherwise, so the totals below count
    // exact messages.
    noUser += entry.text == "Request layer: no user service";
    noMail += entry.text == "Request layer: no mail sync service";
  }
  EXPECT_EQ(noUser, 1u);
  EXPECT_EQ(noMail, 1u);
}

}  // namespace
}  // namespace qylvane
