// Mail commands that a test answers by hand: each sent command waits in `sent` until the test calls
// its `Answer` or `Fail`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cards/mail/mail_commands.h"

namespace qylvane::testing {

// Sending only stores the callbacks, so the caller has always returned before its answer arrives.
// The answer then runs inside the test's own call, which lets a test interleave requests in any
// order.
class FakeMailCommands : public MailCommands {
 public:
  // Only one of `mails`, `items` and `deleted` is set, the one that fits `command`, and the others
  // stay empty. Each Answer method therefore pairs a command name with its own field.
  struct Sent {
    std::string command;
    std::vector<std::string> ids;
    std::function<void(const GetMailsResult&)> mails;
    std::function<void(const std::vector<AttachmentInfo>&)> items;
    std::function<void()> deleted;
    Failed failed;
  };

  void GetMails(std::function<void(const GetMailsResult&)> done, Failed failed) override {
    sent.push_back({"get_mails", {}, std::move(done), nullptr, nullptr, std::move(failed)});
  }
  void ReadMail(const std::vector<std::string>& ids, std::function<void(const std::vector<AttachmentInfo>&)> done,
                Failed failed) override {
    sent.push_back({"read_mail", ids, nullptr, std::move(done), nullptr, std::move(failed)});
  }
  void DeleteMail(const std::vector<std::string>& ids, std::function<void()> done, Failed failed) override {
    sent.push_back({"delete_mail", ids, nullptr, nullptr, std::move(done), std::move(failed)});
  }

  // Answers the oldest waiting command of that name.
  void AnswerMails(const GetMailsResult& result) { Take("get_mails").mails(result); }
  void AnswerRead(const std::vector<AttachmentInfo>& items) { Take("read_mail").items(items); }
  void AnswerDelete() { Take("delete_mail").deleted(); }
  void Fail(const std::string& command) { Take(command).failed(); }
  int Waiting(const std::string& command) const {
    int n = 0;
    for (const Sent& s : sent) n += s.command == command;
    return n;
  }

  // Public so that tests can read the ids sent, or clear it to drop the callbacks and whatever
  // they keep alive.
  std::vector<Sent> sent;

 private:
  // Takes the entry out of the list before its callback runs. A callback may send the next command
  // at once, as a repeated sync does, and that appends to `sent`.
  Sent Take(const std::string& command) {
    for (auto it = sent.begin(); it != sent.end(); ++it) {
      if (it->command != command) continue;
      Sent taken = std::move(*it);
      sent.erase(it);
      return taken;
    }
    // Throwing fails the test with the name of the command that was expected but not sent.
    throw std::logic_error("nothing waiting for " + command);
  }
};

}  // namespace qylvane::testing
