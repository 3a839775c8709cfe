// The mailbox's list rules: what stays listed, in which order, and what a row says about its dates.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "cards/mail/mail_rules.h"

namespace qylvane {
namespace {

using namespace std::chrono;

// Local time in these tests is one hour ahead of UTC. The offset matters for stamps ending in Z;
// those without a zone are read as local time already.
constexpr seconds kPlusOneHour{3600};

// Builds a local time. The sys_days arithmetic only adds up the calendar and the clock, and no
// offset is applied.
engine::LocalDateTime At(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
  return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s);
}

// Dates go in as raw text, so a test can pass an empty or unreadable one. The mail is left unread
// and without attachments.
MailInfo Mail(std::string id, std::string received, std::string expires, bool deleted = false) {
  MailInfo mail;
  mail.mailId = std::move(id);
  mail.receivedTime = std::move(received);
  mail.expiredTime = std::move(expires);
  mail.deleted = deleted;
  return mail;
}

TEST(MailRules, TheListKeepsLiveMailsNewestFirstAndNeverExpiresAnUnreadableDate) {
  std::vector<MailInfo> mails = {
      Mail("old", "2026-12-01 10:00:00", "2027-01-01 00:00:00"),
      Mail("deleted", "2026-12-20 10:00:00", "2027-01-01 00:00:00", true),
      Mail("expired", "2026-12-02 10:00:00", "2026-12-27 11:59:59"),
      // 10:30 UTC is 11:30 local: before noon.
      Mail("expired in UTC", "2026-12-03 10:00:00", "2026-12-27T10:30:00Z"),
      Mail("no expiry", "2026-12-04 10:00:00", ""),
      Mail("garbled expiry", "2026-12-05 10:00:00", "next week"),
      Mail("new", "2026-12-26 10:00:00", "2026-12-27 12:00:00"),
  };
  // Now is noon. "new" expires at exactly 12:00:00 and stays, while 11:59:59 is gone. The four
  // left are ordered by received date: 26, 5, 4 and 1 December.
  MailRules::CleanAndSort(mails, At(2026, 12, 27, 12), kPlusOneHour);
  std::vector<std::string> ids;
  for (const MailInfo& mail : mails) ids.push_back(mail.mailId);
  EXPECT_EQ(ids, (std::vector<std::string>{"new", "garbled expiry", "no expiry", "old"}));
}

// One second left is 0 whole days plus one, so 1; 24 hours give 2; 73 hours are 3 whole days, so
// 4. 11:00 UTC is noon local, exactly 72 hours away and also 4. Without a readable expiry there is
// no number at all.
TEST(MailRules, DaysLeftCountWholeDaysCutTowardsZeroPlusOne) {
  const engine::LocalDateTime now = At(2026, 12, 27, 12);
  struct Case {
    const char* expires;
    std::optional<int> days;
  } cases[] = {
      {"2026-12-27 12:00:01", 1}, {"2026-12-28 11:59:59", 1}, {"2026-12-28 12:00:00", 2},
      {"2026-12-30 12:00:00", 4}, {"2026-12-30 13:00:00", 4}, {"2026-12-30T11:00:00Z", 4},
      {"2026-12-31 11:59:59", 4}, {"", std::nullopt},         {"soon", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MailRules::DaysLeft(Mail("m", "", c.expires), now, kPlusOneHour), c.days) << c.expires;
  }
}

TEST(MailRules, TheReceivedDateIsTheLocalDayOrTheServersTextWhenUnreadable) {
  EXPECT_EQ(MailRules::ReceivedDate(Mail("m", "2026-03-05 08:00:00", ""), kPlusOneHour), "2026-03-05");
  // 23:30 UTC plus one hour is 00:30 on the next local day, so the date shown moves from the 5th
  // to the 6th.
  EXPECT_EQ(MailRules::ReceivedDate(Mail("m", "2026-03-05T23:30:00Z", ""), kPlusOneHour), "2026-03-06");
  EXPECT_EQ(MailRules::ReceivedDate(Mail("m", "yesterday", ""), kPlusOneHour), "yesterday");
}

TEST(MailRules, CountsAndVisibility) {
  std::vector<MailInfo> mails = {Mail("a", "", ""), Mail("b", "", ""), Mail("c", "", "")};
  mails[1].read = true;
  EXPECT_EQ(MailRules::Unread(mails), 2);
  EXPECT_TRUE(MailRules::AnyRead(mails));
  mails[1].read = false;
  EXPECT_FALSE(MailRules::AnyRead(mails));
  MailInfo gift = Mail("g", "", "");
  // The caller decides which item ids may be shown; here that is coin alone.
  const auto shown = [](const std::string& id) { return id == "coin"; };
  EXPECT_FALSE(MailRules::HasVisibleAttachment(gift, shown)) << "no attachments";
  gift.attachments = {{"qylcard.static.festival.1", 1}};
  EXPECT_FALSE(MailRules::HasVisibleAttachment(gift, shown)) << "only a static card";
  // The hidden card stays first in the list, so this also checks that the search goes on past an
  // attachment that is not shown.
  gift.attachments.push_back({"coin", 3});
  EXPECT_TRUE(MailRules::HasVisibleAttachment(gift, shown));
}

}  // namespace
}  // namespace qylvane
