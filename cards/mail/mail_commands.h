// The three mail commands as the mailbox sends them; the game's are the game server's, tests answer
// them by hand. An error callback is the command's failure, whatever its cause.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "online/items/attachment_info.h"
#include "online/server/command_results.h"

namespace qylvane {

class MailCommands {
 public:
  using Failed = std::function<void()>;
  virtual ~MailCommands() = default;
  virtual void GetMails(std::function<void(const GetMailsResult&)> done, Failed failed) = 0;
  virtual void ReadMail(const std::vector<std::string>& ids,
                        std::function<void(const std::vector<AttachmentInfo>&)> done, Failed failed) = 0;
  // Done only for a reply of code 0.
  virtual void DeleteMail(const std::vector<std::string>& ids, std::function<void()> done, Failed failed) = 0;
};

// Through QylvaneServer ("get_mails", "read_mail", "delete_mail"), none of them blocking input.
class ServerMailCommands : public MailCommands {
 public:
  void GetMails(std::function<void(const GetMailsResult&)> done, Failed failed) override;
  void ReadMail(const std::vector<std::string>& ids, std::function<void(const std::vector<AttachmentInfo>&)> done,
                Failed failed) override;
  void DeleteMail(const std::vector<std::string>& ids, std::function<void()> done, Failed failed) override;
};

}  // namespace qylvane
