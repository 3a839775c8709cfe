/*
 * Decides what the mailbox lists and shows, working purely from the arguments. The current time
 * and UTC offset are passed in, and dates go through one parser, so expiry, days left and received
 * date read a text alike.
 */
#include "cards/mail/mail_rules.h"

#include <algorithm>
#include <cstdio>

namespace qylvane {

std::optional<engine::LocalDateTime> MailRules::Parse(const std::string& text, std::chrono::seconds localUtcOffset) {
  engine::Result<engine::LocalDateTime> parsed = engine::ParseDateTime(text, localUtcOffset);
  if (!parsed.ok()) return std::nullopt;
  return *parsed;
}

bool MailRules::Expired(const MailInfo& mail, engine::LocalDateTime now, std::chrono::seconds localUtcOffset) {
  const std::optional<engine::LocalDateTime> expiry = Parse(mail.expiredTime, localUtcOffset);
  // The comparison is strict: a mail expiring exactly now is still listed.
  return expiry && *expiry < now;
}

void MailRules::CleanAndSort(std::vector<MailInfo>& mails, engine::LocalDateTime now,
                             std::chrono::seconds localUtcOffset) {
  std::erase_if(mails, [&](const MailInfo& mail) { return mail.deleted || Expired(mail, now, localUtcOffset); });
  // Text order matches time order for year-first texts of one fixed format. The stable sort keeps
  // equal times in their earlier order, so repeated calls don't shuffle rows.
  std::stable_sort(mails.begin(), mails.end(),
                   [](const MailInfo& a, const MailInfo& b) { return a.receivedTime > b.receivedTime; });
}

// An expiry 36 hours ahead cuts to 1 day and gives 2; one 5 hours ahead cuts to 0 and gives 1, so
// a mail on its last day doesn't show 0.
std::optional<int> MailRules::DaysLeft(const MailInfo& mail, engine::LocalDateTime now,
                                       std::chrono::seconds localUtcOffset) {
  const std::optional<engine::LocalDateTime> expiry = Parse(mail.expiredTime, localUtcOffset);
  if (!expiry) return std::nullopt;
  // duration_cast cuts towards zero, as the whole days of the difference do.
  return static_cast<int>(std::chrono::duration_cast<std::chrono::days>(*expiry - now).count()) + 1;
}

std::string MailRules::ReceivedDate(const MailInfo& mail, std::chrono::seconds localUtcOffset) {
  const std::optional<engine::LocalDateTime> received = Parse(mail.receivedTime, localUtcOffset);
  if (!received) return mail.receivedTime;
  // floor goes down to the start of the day, so a time before 1970 keeps its own date, where
  // cutting towards zero would give the next.
  const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(*received)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

int MailRules::Unread(const std::vector<MailInfo>& mails) {
  return static_cast<int>(std::count_if(mails.begin(), mails.end(), [](const MailInfo& m) { return !m.read; }));
}

bool MailRules::AnyRead(const std::vector<MailInfo>& mails) {
  return std::any_of(mails.begin(), mails.end(), [](const MailInfo& m) { return m.read; });
}

// The visibility test is a parameter, which keeps these rules free of the item data. No
// attachments gives false.
bool MailRules::HasVisibleAttachment(const MailInfo& mail, const std::function<bool(const std::string&)>& visible) {
  return std::any_of(mail.attachments.begin(), mail.attachments.end(),
                     [&](const AttachmentInfo& a) { return visible(a.itemId); });
}

}  // namespace qylvane
