// One mail of the mailbox, with the items attached to it.
#pragma once

#include <string>
#include <vector>

#include "engine/text/json_field.h"
#include "online/items/attachment_info.h"

namespace qylvane {

// Holds a mail as plain values, with its times kept as text. Fields ties each JSON name to its
// member, so a new member needs an entry there to be serialised. The defaulted comparison covers
// every member, attachments included, so a changed read flag makes two mails unequal.
struct MailInfo {
  std::string mailId;
  std::string title;
  std::string content;
  std::string receivedTime;
  std::string expiredTime;
  bool read = false;
  bool deleted = false;
  std::vector<AttachmentInfo> attachments;

  bool operator==(const MailInfo&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("mailId", &MailInfo::mailId), engine::Field("title", &MailInfo::title),
        engine::Field("content", &MailInfo::content), engine::Field("receivedTime", &MailInfo::receivedTime),
        engine::Field("expiredTime", &MailInfo::expiredTime), engine::Field("read", &MailInfo::read),
        engine::Field("deleted", &MailInfo::deleted), engine::Field("attachments", &MailInfo::attachments));
  }
};

}  // namespace qylvane
