// The owned cards: the static cards' merge and the order, the new-card test and the read mark, and
// exchange times read as local times.
#include "online/neighbours/own_qylcards.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "engine/text/date_time.h"
#include "online/session/session_hooks.h"

namespace qylvane {
namespace {

using namespace std::chrono;

// Builds small card lists by hand and runs the merge, the sort, the new-card check, the read mark
// and the time reading on them. The list tests work on the fixture's user, whose cards are changed
// in place and then compared as short texts. No server takes part: the read mark goes out through
// a callback that the test answers itself.
OwnQylcardInfo Exchanged(int32_t serial, std::string id, std::string time) {
  OwnQylcardInfo card;
  card.cardSerial = serial;
  card.userId = std::move(id);
  card.exchangeTime = std::move(time);
  return card;
}

OwnStaticQylcardInfo Static(std::string id, std::string time) {
  OwnStaticQylcardInfo card;
  card.cardId = std::move(id);
  card.exchangeTime = std::move(time);
  return card;
}

StaticCardsInfoAsset Festival() {
  StaticCardsInfoAsset asset;
  StaticCardsInfo one;
  one.cardId = "static.festival.1";
  one.cardName = "Lantern";
  one.qylcard.layoutId = "layout.aurora";
  asset.staticCardsInfo.push_back(one);
  return asset;
}

// Joins the id and the serial, so one comparison covers the order, duplicates and the serial. A
// merged static card carries its card id as the user id and -1 as the serial.
std::vector<std::string> Ids(const OwnQylcards& owned) {
  std::vector<std::string> ids;
  for (const OwnQylcardInfo& c : owned.qylcards) ids.push_back(c.userId + ":" + std::to_string(c.cardSerial));
  return ids;
}

struct OwnedCards : ::testing::Test {
  engine::testing::TestWorld world;
  User user;
  OwnedCards() {
    SessionHooks::Current().user = [this] { return &user; };
  }
};

TEST_F(OwnedCards, StaticCardsMergeOnceByTimeAndUnknownOrUnreadableEntriesDoNotBreakTheOrder) {
  OwnQylcards& owned = user.ownQylcards;
  owned.qylcards = {Exchanged(3, "mara", "2026-02-01 10:00:00"), Exchanged(5, "ivo", "2026-03-05T08:00:00Z"),
                    Exchanged(4, "broken", "someday")};
  owned.staticQylcards = {Static("static.festival.1", "2026-02-20T00:00:00Z"),
                          Static("static.unknown", "2026-04-01T00:00:00Z")};

  // Newest first: 5 March, 20 February, 1 February, then the card whose time "someday" cannot be
  // read. static.unknown has the latest time of all yet gets no entry, as the asset passed in
  // describes just static.festival.1.
  owned.SortQylcards(Festival());
  EXPECT_EQ(Ids(owned), (std::vector<std::string>{"ivo:5", "static.festival.1:-1", "mara:3", "broken:4"}));
  EXPECT_EQ(owned.qylcards[1].userName, "Lantern");
  EXPECT_EQ(*owned.qylcards[1].qylcard.layoutId, "layout.aurora");

  // The holder sorts again at its start, after the sync already did: still one static entry.
  owned.SortQylcards(Festival());
  EXPECT_EQ(Ids(owned), (std::vector<std::string>{"ivo:5", "static.festival.1:-1", "mara:3", "broken:4"}));
}

TEST_F(OwnedCards, TheReadMarkMovesToTheNewestExchangedCardOnTheServersReply) {
  OwnQylcards& owned = user.ownQylcards;
  std::vector<int32_t> sent;
  // Kept rather than called at once, so the test can look at the mark between the sending and the
  // answer.
  std::function<void()> reply;
  const OwnQylcards::ReadSender send = [&](int32_t readed, std::function<void()> onReply) {
    sent.push_back(readed);
    reply = std::move(onReply);
  };

  owned.ReadAll(send);
  EXPECT_FALSE(owned.HasNew());
  EXPECT_TRUE(sent.empty());

  // A static card received last stands first in the list; its -1 is not the newest serial.
  owned.qylcards = {Exchanged(-1, "static.festival.1", "2026-03-09 00:00:00"),
                    Exchanged(57, "ivo", "2026-03-08 00:00:00"), Exchanged(55, "mara", "2026-03-01 00:00:00")};
  owned.readed = 55;
  EXPECT_TRUE(owned.HasNew());
  owned.ReadAll(send);
  ASSERT_EQ(sent, (std::vector<int32_t>{57}));
  EXPECT_EQ(owned.readed, 55) << "moved only by the reply";
  reply();
  EXPECT_EQ(owned.readed, 57);
  EXPECT_FALSE(owned.HasNew());
  // The mark now equals the newest serial, 57, so a further call sends nothing.
  owned.ReadAll(send);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(OwnedCards, ExchangeTimesAreLocalTimes) {
  // Fixed at nine hours, so the expected texts do not depend on the machine's own zone.
  world.wallClock().SetUtcOffset(hours(9));
  struct Case {
    const char* text;
    const char* local;
  };
  // A text with a zone is moved to the local offset: 00:30 at +01:00 is 23:30 UTC the day before,
  // and nine hours later it is 08:30. One without a zone is taken as local already and stays
  // 00:30.
  const std::vector<Case> cases = {
      {"2026-03-01T00:30:00Z", "03/01/2026 09:30:00"},
      {"2026-03-01T00:30:00.250Z", "03/01/2026 09:30:00"},
      {"2026-03-01T00:30:00+01:00", "03/01/2026 08:30:00"},
      {"2026-03-01 00:30:00", "03/01/2026 00:30:00"},
  };
  for (const Case& c : cases) {
    OwnQylcardInfo card = Exchanged(1, "a", c.text);
    ASSERT_TRUE(card.ExchangeTime().has_value()) << c.text;
    EXPECT_EQ(engine::DateTimeText(*card.ExchangeTime()), c.local) << c.text;
  }
  EXPECT_FALSE(Static("static.festival.1", "not a time").ExchangeTime().has_value());
}

}  // namespace
}  // namespace qylvane
