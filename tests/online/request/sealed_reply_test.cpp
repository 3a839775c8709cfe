// Sealed replies of every kind, from a loopback server through the whole receipt.
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/base64.h"
#include "tests/online/request/request_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

using testing::RequestWorld;
using testing::Seal;
using testing::SealedReply;
using testing::ServerKey;
using Reply = RequestWorld::Reply;
using Received = RequestWorld::Received;

// A request without the header gives an empty check string instead of a failure here, so a fault
// would surface as a wrong outcome of the case.
std::string VerifyOf(const Received& request) { return engine::FindHeader(request.headers, "verify").value_or(""); }

// Lets a case choose exactly which headers go out, such as leaving out the user id, which
// SealedFor would add even when empty.
Reply WithHeaders(std::string body, engine::HttpHeaders headers) {
  Reply reply;
  reply.body = std::move(body);
  reply.headers = std::move(headers);
  return reply;
}

// The success callback is expected to read this whole text back, code and message included, not
// only the data part.
const std::string kText = "{\"code\":0,\"message\":\"\",\"data\":{\"dot\":12}}";

// Plaintext bytes of exactly one block, for the paddings a cipher would never make.
std::string Block(char last) { return std::string("0123456789abcde") + last; }

// Each row scripts one reply and names its outcome. A row with a text must reach the success
// callback with it and open no popup. A row without one must open the internal-error popup, run
// neither callback, log its reason and quit only once the popup is confirmed.
TEST(SealedReply, EachKindOfReplyReachesItsOutcome) {
  struct Case {
    const char* name;
    std::function<Reply(const Received&)> reply;
    // The text the success callback reads; none: the internal-error popup and no callback.
    std::optional<std::string> text;
    // Read only for rows without a text, so each of those has to set it.
    const char* logged = nullptr;
  };
  const Case cases[] = {
      {"valid", [](const Received& r) { return RequestWorld::SealedFor(r, kText); }, kText},
      {"no sign header",
       [](const Received& r) {
         Reply reply = RequestWorld::SealedFor(r, kText);
         // The rows that edit headers by position rely on the order SealedFor writes them in: sign
         // at 0, verify at 1, user-id at 2.
         reply.headers.erase(reply.headers.begin());
         return reply;
       },
       std::nullopt, "sign is empty"},
      {"empty sign header",
       [](const Received& r) {
         Reply reply = RequestWorld::SealedFor(r, kText);
         reply.headers[0].second = "";
         return reply;
       },
       std::nullopt, "sign is empty"},
      {"verify not echoed though the signature matches",
       [](const Received& r) {
         Reply reply = RequestWorld::SealedFor(r, kText);
         // The signature was still made with the request's own check string; only the echoed
         // header differs.
         reply.headers[1].second = "ffffffff-ffff";
         return reply;
       },
       std::nullopt, "sign verification failed"},
      {"verify missing",
       [](const Received& r) {
         Reply reply = RequestWorld::SealedFor(r, kText);
         reply.headers.erase(reply.headers.begin() + 1);
         return reply;
       },
       std::nullopt, "sign verification failed"},
      {"tampered text",
       [](const Received& r) {
         // The text encrypted is kText, but the signature is made over the shorter text given
         // last, so the two disagree after decryption.
         SealedReply sealed = Seal(ServerKey(), kText, "u-1", VerifyOf(r), std::string("{\"code\":0}"));
         return WithHeaders(sealed.body, {{"sign", sealed.sign}, {"verify", VerifyOf(r)}, {"user-id", "u-1"}});
       },
       std::nullopt, "sign verification failed"},
      {"another user's id",
       [](const Received& r) {
         Reply reply = RequestWorld::SealedFor(r, kText, "u-1");
         // Signed for u-1 but labelled u-2.
         reply.headers[2].second = "u-2";
         return reply;
       },
       std::nullopt, "sign verification failed"},
      {"no user id, signed over text and check string",
       [](const Received& r) {
         SealedReply sealed = Seal(ServerKey(), kText, "", VerifyOf(r));
         return WithHeaders(sealed.body, {{"sign", sealed.sign}, {"verify", VerifyOf(r)}});
       },
       kText},
      {"last plaintext byte 0 removes nothing",
       [](const Received& r) {
         // The last argument is the plaintext exactly as encrypted, without padding added. Its
         // final byte 0 asks for no bytes to be removed, so all 16 come through, the zero byte
         // included.
         SealedReply sealed = Seal(ServerKey(), Block('\0'), "", VerifyOf(r), std::nullopt, Block('\0'));
         return WithHeaders(sealed.body, {{"sign", sealed.sign}, {"verify", VerifyOf(r)}});
       },
       Block('\0')},
      {"loose padding removes what the last byte says, unchecked",
       [](const Received& r) {
         // The block ends in 4, so its last four bytes, "cde" and the 4 itself, are dropped and
         // the 12 characters "0123456789ab" remain. A strict check would want all four to be 4.
         SealedReply sealed = Seal(ServerKey(), "0123456789ab", "", VerifyOf(r), std::nullopt, Block('\x04'));
         return WithHeaders(sealed.body, {{"sign", sealed.sign}, {"verify", VerifyOf(r)}});
       },
       "0123456789ab"},
      {"padding longer than the plaintext",
       [](const Received& r) {
         // 0x11 asks for 17 bytes to be removed from a plaintext of 16.
         SealedReply sealed = Seal(ServerKey(), "", "", VerifyOf(r), std::nullopt, Block('\x11'));
         return WithHeaders(sealed.body, {{"sign", sealed.sign}, {"verify", VerifyOf(r)}});
       },
       std::nullopt, "padding is longer than the decrypted body"},
      {"decrypts to the empty text: the raw body stands in",
       [](const Received& r) {
         // A full block of padding: 16 bytes, each saying 16, which leaves an empty text.
         std::string padding(16, '\x10');
         // Sealed twice, because the signature has to cover the encoded body, which is known only
         // after the first pass. The match depends on the same plaintext giving the same body both
         // times.
         std::string body = Seal(ServerKey(), "", "", VerifyOf(r), std::nullopt, padding).body;
         SealedReply sealed = Seal(ServerKey(), "", "", VerifyOf(r), body, padding);
         return WithHeaders(sealed.body, {{"sign", sealed.sign}, {"verify", VerifyOf(r)}});
       },
       std::string("raw body")},
      {"body is not Base64",
       [](const Received& r) {
         Reply reply = RequestWorld::SealedFor(r, kText);
         // Braces and quotes are outside the Base64 alphabet, so decoding fails before any
         // decryption.
         reply.body = "{\"code\":0}";
         return reply;
       },
       std::nullopt, "body is not Base64"},
      {"ciphertext not a whole number of blocks",
       [](const Received& r) {
         Reply reply = RequestWorld::SealedFor(r, kText);
         // Valid Base64, but its 20 bytes are one 16-byte block and 4 left over.
         reply.body = engine::Base64::Encode(engine::Bytes(20, 7));
         return reply;
       },
       std::nullopt, "body could not be decrypted"},
      {"signature is not Base64",
       [](const Received& r) {
         Reply reply = RequestWorld::SealedFor(r, kText);
         reply.headers[0].second = "%%%";
         return reply;
       },
       std::nullopt, "sign is not Base64"},
      {"empty body needs no sign", [](const Received&) { return Reply{}; }, std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each row, so popups, events, quits and log lines of one case can't satisfy
    // the next.
    RequestWorld w;
    std::string rawBody;
    w.Script([&](const Received& r) {
      Reply reply = c.reply(r);
      rawBody = reply.body;
      return reply;
    });
    RequestWorld::Outcome outcome = w.Run(/*block=*/true);
    // The locks are free whatever came back, the internal-error popup included.
    EXPECT_FALSE(TouchBlocker::animLock().Locked());
    EXPECT_FALSE(BottomBar::BackLock().Locked());
    if (c.text) {
      ASSERT_TRUE(outcome.text);
      // "raw body" is only a marker in the table: the real body depends on the request's check
      // string and the key, so it is captured as the server sends it and compared here.
      EXPECT_EQ(*outcome.text, *c.text == "raw body" ? rawBody : *c.text);
      EXPECT_TRUE(w.popups.empty());
      continue;
    }
    EXPECT_FALSE(outcome.text);
    EXPECT_FALSE(outcome.error);
    ASSERT_EQ(w.popups.size(), 1u);
    EXPECT_EQ(w.popups[0].titleKey, "system.error");
    EXPECT_EQ(w.popups[0].textKey, "system.internalError");
    EXPECT_FALSE(w.popups[0].withCancel);
    EXPECT_TRUE(w.world.log().ContainsSubstring(c.logged)) << c.logged;
    // A few more frames would bring out a callback that comes late; it would add "ok" or "error"
    // to the events.
    w.world.StepFrames(3);
    EXPECT_EQ(w.events, std::vector<std::string>{"popup"});
    EXPECT_EQ(w.quits, 0);
    w.Confirm(0);
    EXPECT_EQ(w.quits, 1);
  }
}

TEST(SealedReply, WithoutAServerKeyEverySealedReplyFailsItsCheckAndSaysWhy) {
  RequestWorld w;
  // Has to follow the world's constructor, which configures a valid key; these default settings
  // replace it.
  MyRequest::Configure(GameServerSettings{});
  EXPECT_TRUE(w.world.log().ContainsSubstring("No game-server public key is configured"));
  // The reply itself is sealed correctly, so the missing key is the only reason left for it to
  // fail.
  w.Script([](const Received& r) { return RequestWorld::SealedFor(r, kText); });
  RequestWorld::Outcome outcome = w.Run();
  EXPECT_FALSE(outcome.text);
  ASSERT_EQ(w.popups.size(), 1u);
  EXPECT_EQ(w.popups[0].textKey, "system.internalError");
  EXPECT_TRUE(w.world.log().ContainsSubstring("no server public key is configured"));
}

}  // namespace
}  // namespace qylvane
