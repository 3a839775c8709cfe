// One row of the mailbox: notice or gift icon, title, received date and days left, in the read or the
// unread look. Its button opens the mail's details page.
#pragma once

#include <chrono>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/text/date_time.h"
#include "engine/ui/text.h"
#include "online/neighbours/mail_info.h"

namespace qylvane {

class MailItemControl : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> iconBGUnread, iconBGRead, noticeIcon, giftIcon, titleUnread, titleRead;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> receivedDateText;
  engine::Ref<engine::Text> remainTimeText;
  MailInfo mailInfo;

  void SetInfo(const MailInfo& mail, engine::LocalDateTime now, std::chrono::seconds utcOffset);
  void ShowDetails();

  // "mail.remainTime" with the days left; the empty text for an unreadable expiry.
  static std::string RemainText(const MailInfo& mail, engine::LocalDateTime now, std::chrono::seconds utcOffset);
};

}  // namespace qylvane
