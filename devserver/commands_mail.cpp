// The mail commands: the mailbox, attachments granted once on reading, deletion, gift codes that mail
// their reward once per user, and the broadcasts.
#include "devserver/commands.h"

#include <ctime>

#include "devserver/user_session.h"

namespace devserver {

namespace {

// The answer is one flat list of what was granted across all the mails named. Ids that are unknown
// or already read add nothing to it and raise no error.
Json ReadMail(UserSession& s, const Json& body) {
  const auto ids = Field<std::vector<std::string>>(body, "mailId", {});
  Json granted = Json::array();
  for (const auto& mailId : ids) {
    auto mail = s.Store().Mail(s.User().id, mailId);
    if (!mail || mail->read) continue;
    // Marked read before the grants, and each id is looked up afresh, so an id named twice in one
    // request meets the read flag the second time and grants nothing more.
    s.Store().SetMailFlags(s.User().id, mailId, true, false);
    for (const auto& attachment : mail->attachments) {
      s.Grant(attachment);
      granted.push_back(Json{{"itemId", attachment.itemId}, {"num", attachment.num}});
    }
  }
  return Envelope(granted);
}

Json DeleteMail(UserSession& s, const Json& body) {
  for (const auto& mailId : Field<std::vector<std::string>>(body, "mailId", {})) {
    // Both flags are written together, so the mail's own read flag is passed back: deleting an
    // unread mail leaves it unread.
    if (auto mail = s.Store().Mail(s.User().id, mailId)) s.Store().SetMailFlags(s.User().id, mailId, mail->read, true);
  }
  return Envelope(0, "");
}

// The code itself grants nothing: its reward waits as attachments on a new unread mail, which runs
// for 30 days from now, until ReadMail grants it.
Json RedeemGiftCode(UserSession& s, const Json& body) {
  const auto code = Field<std::string>(body, "giftCode", "");
  const auto gift = s.Store().GiftCode(code);
  if (!gift) return Envelope(310004, "no such gift code");
  if (s.Store().Redeemed(code, s.User().id)) return Envelope(310005, "the gift code has been used");
  s.Store().MarkRedeemed(code, s.User().id);
  const std::time_t now = s.Now();
  s.Store().AddMail(s.User().id, MailRow{"", gift->title, gift->content, DateTimeText(now),
                                         DateTimeText(now + 30 * 24 * 3600), false, false, gift->attachments});
  // get_mails hands this out as syncId, so it changes whenever a mail is added here.
  s.User().mailSyncId = RandomHex(4);
  return Envelope(0, "");
}

Json Broadcasts(UserSession& s) {
  Json broadcasts = Json::array();
  for (const auto& b : s.Store().Broadcasts()) {
    broadcasts.push_back(Json{{"broadcastId", b.broadcastId},
                              {"message", b.message},
                              {"startTime", b.startTime},
                              {"endTime", b.endTime},
                              {"interval", b.interval},
                              {"isCountdown", b.isCountdown}});
  }
  return Envelope(Json{{"syncId", s.Store().BroadcastSyncId()}, {"broadcasts", broadcasts}});
}

}  // namespace

// None of these has a replay rule, so a repeated request runs its handler again; the read flag and
// the redeemed mark are what stop a second reward.
std::vector<Command> MailCommands() {
  return {
      {"get_mails",
       [](UserSession& s, const Json&) {
         return Envelope(Json{{"syncId", s.User().mailSyncId}, {"mails", s.MailsJson()}});
       },
       std::nullopt},
      {"read_mail", ReadMail, std::nullopt},
      {"delete_mail", DeleteMail, std::nullopt},
      {"kl/redeem_gift_code", RedeemGiftCode, std::nullopt},
      {"get_broadcasts", [](UserSession& s, const Json&) { return Broadcasts(s); }, std::nullopt},
  };
}

}  // namespace devserver
