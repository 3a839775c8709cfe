// The mailbox's rules over plain mail records: which mails stay listed, their order, the days a row
// says are left and the dates it shows. A mail's texts come from the server: one whose expiry is not a
// date-time never expires here (it stays until the server drops it), and an unreadable date shows as
// the server wrote it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/date_time.h"
#include "online/neighbours/mail_info.h"

namespace qylvane {

class MailRules {
 public:
  // The text read as a local date-time (a UTC designator moved by the offset); none when unreadable.
  static std::optional<engine::LocalDateTime> Parse(const std::string& text, std::chrono::seconds localUtcOffset);
  static bool Expired(const MailInfo& mail, engine::LocalDateTime now, std::chrono::seconds localUtcOffset);
  // Drops deleted and expired mails, then orders by `receivedTime` as text, the greater first.
  static void CleanAndSort(std::vector<MailInfo>& mails, engine::LocalDateTime now,
                           std::chrono::seconds localUtcOffset);
  // Whole days from now to the expiry, cut towards zero, plus one; none for an unreadable expiry.
  static std::optional<int> DaysLeft(const MailInfo& mail, engine::LocalDateTime now,
                                     std::chrono::seconds localUtcOffset);
  // "yyyy-MM-dd" of the received time, or the text itself when it is not a date-time.
  static std::string ReceivedDate(const MailInfo& mail, std::chrono::seconds localUtcOffset);
  static int Unread(const std::vector<MailInfo>& mails);
  static bool AnyRead(const std::vector<MailInfo>& mails);
  // Whether some attachment can be shown in the items popup (`visible` decides one item id).
  static bool HasVisibleAttachment(const MailInfo& mail, const std::function<bool(const std::string&)>& visible);
};

}  // namespace qylvane
