/*
 * Fills one mail row from a copy of the record and sends a tap on it to the panel.
 */
#include "cards/mail/mail_item_control.h"

#include "cards/mail/mail_control.h"
#include "cards/mail/mail_rules.h"
#include "core/text/multi_language_service.h"
#include "online/items/global_item_id_control.h"

namespace qylvane {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

std::string MailItemControl::RemainText(const MailInfo& mail, engine::LocalDateTime now,
                                        std::chrono::seconds utcOffset) {
  const std::optional<int> days = MailRules::DaysLeft(mail, now, utcOffset);
  if (!days) return {};
  return MultiLanguageService::FormatLocaleText("mail.remainTime", {static_cast<int64_t>(*days)});
}

void MailItemControl::SetInfo(const MailInfo& mail, engine::LocalDateTime now, std::chrono::seconds utcOffset) {
  mailInfo = mail;
  // The gift icon here needs an attachment the items popup can show, whereas the details page
  // counts any attachment. A mail with invisible items alone looks like a notice in the list.
  const bool gift = MailRules::HasVisibleAttachment(mail, &GlobalItemIdControl::CheckIfVisible);
  Show(noticeIcon, !gift);
  Show(giftIcon, gift);
  if (titleText) titleText->SetText(mail.title);
  if (receivedDateText) receivedDateText->SetText(MailRules::ReceivedDate(mail, utcOffset));
  Show(iconBGRead, mail.read);
  Show(titleRead, mail.read);
  Show(iconBGUnread, !mail.read);
  Show(titleUnread, !mail.read);
  if (remainTimeText) remainTimeText->SetText(RemainText(mail, now, utcOffset));
}

// Just the id is passed on, so the page shows the mail as the list has it now, not the row's older
// copy.
void MailItemControl::ShowDetails() { MailControl::ShowMailDetails(mailInfo.mailId); }

}  // namespace qylvane
