/*
 * Fills the details page from a copy of the mail and has the mail read through the live panel's
 * box, either at once or from the receive button.
 */
#include "cards/mail/mail_details_control.h"

#include "cards/mail/mail_box.h"
#include "cards/mail/mail_control.h"
#include "cards/mail/mail_item_control.h"
#include "cards/mail/mail_rules.h"
#include "online/items/global_item_id_control.h"

namespace qylvane {

void MailDetailsControl::SetInfo(const MailInfo& mail, engine::Color title, engine::Color item) {
  mailInfo = mail;
  titleColor = title;
  itemColor = item;
  MailControl* panel = MailControl::Instance();
  // Without a live panel the page keeps its old texts, though the mail and colours are already
  // stored.
  if (!panel) return;
  MailBox& box = panel->box();
  const bool hasAttachments = !mail.attachments.empty();
  if (noticeIcon) noticeIcon->SetActive(!hasAttachments);
  if (giftIcon) giftIcon->SetActive(hasAttachments);
  if (titleText) titleText->SetText(mail.title);
  if (receivedDateText) receivedDateText->SetText(MailRules::ReceivedDate(mail, box.utcOffset()));
  if (contentText) contentText->SetText(mail.content);
  if (remainTimeText) remainTimeText->SetText(MailItemControl::RemainText(mail, box.now(), box.utcOffset()));
  if (receiveGiftButton) receiveGiftButton->SetActive(hasAttachments && !mail.read);
  // Attachments that are all invisible still count for the gift icon and button above, yet the
  // mail is taken here; `false` keeps the items popup out of it.
  if (!mail.read && !MailRules::HasVisibleAttachment(mail, &GlobalItemIdControl::CheckIfVisible)) {
    box.ReceiveOne(mail.mailId, false);
  }
}

void MailDetailsControl::ReceiveGift() {
  MailControl* panel = MailControl::Instance();
  if (!panel) return;
  panel->box().ReceiveOne(mailInfo.mailId, true);
}

void MailDetailsControl::Close() {
  if (page) page->SetActive(false);
}

}  // namespace qylvane
