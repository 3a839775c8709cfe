// The mailbox's state behind the mail panel: the sync with the server and the three ways a mail is
// taken (receive all, the details page's button, opening a mail with nothing to show) and removed.
//   - One "get_mails" at a time. A sync asked for while one runs is not lost: it runs once more after
//     the running one answers (a "mail-expires" arriving during a fetch may name newer mail).
//   - A mail whose "read_mail" or "delete_mail" is under way is pending: a second tap, or another of
//     the ways, leaves it out, so that its attachments are asked for and granted once.
//   - Marks follow the server: read after "read_mail" answers, deleted after "delete_mail" answers with
//     code 0; they are set by mail id on the user record of that moment, so a sync in between loses
//     nothing. A failure marks nothing and shows the network error.
// The box outlives its panel while a request is under way (the grant is the server's and must land);
// what it tells the panel goes through `Events`, which the panel binds to itself.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cards/mail/mail_commands.h"
#include "engine/text/date_time.h"
#include "online/items/visible_item_info.h"
#include "online/session/user.h"

namespace qylvane {

class MailBox : public std::enable_shared_from_this<MailBox> {
 public:
  struct Events {
    // The list changed as a whole (a sync, receive all, remove read): rebuild the rows.
    std::function<void()> listChanged;
    // One mail was read on the details page: refresh the counts.
    std::function<void()> oneRead;
    // Grants the items popup should show.
    std::function<void(const std::vector<VisibleItemInfo>&)> showItems;
  };
  struct Environment {
    std::function<User*()> user;
    std::function<engine::LocalDateTime()> now;
    std::function<std::chrono::seconds()> utcOffset;
  };

  // The game's: the server's commands, the session's user and the runtime's wall clock.
  static std::shared_ptr<MailBox> Create();
  static std::shared_ptr<MailBox> Create(std::shared_ptr<MailCommands> commands, Environment environment);

  Events events;

  // The user's mails cleaned of deleted and expired ones and sorted (kept so in the user record);
  // null without a user.
  std::vector<MailInfo>* GetMails();
  void Sync();
  // Reads every unread mail not pending; false when nothing was sent.
  bool ReceiveAll();
  // Reads one mail (unread and not pending); `showItems` for the details page's button, not for a mail
  // taken by opening it. False when nothing was sent.
  bool ReceiveOne(const std::string& mailId, bool showItems);
  // Deletes the read mails not pending; false when nothing was sent.
  bool RemoveRead();

  bool syncing() const { return syncing_; }
  bool Pending(const std::string& mailId) const { return pending_.contains(mailId); }
  std::chrono::seconds utcOffset() const { return environment_.utcOffset(); }
  engine::LocalDateTime now() const { return environment_.now(); }

 private:
  MailBox(std::shared_ptr<MailCommands> commands, Environment environment)
      : commands_(std::move(commands)), environment_(std::move(environment)) {}
  void OnSynced(const GetMailsResult& result);
  void SyncEnded();
  void Read(std::vector<std::string> ids, bool showItems, bool whole);
  void Release(const std::vector<std::string>& ids);
  void Mark(const std::vector<std::string>& ids, bool read, bool deleted);
  static void ShowNetworkError();
  static void Tell(const std::function<void()>& event);

  std::shared_ptr<MailCommands> commands_;
  Environment environment_;
  bool syncing_ = false;
  bool syncAgain_ = false;
  std::set<std::string> pending_;
};

}  // namespace qylvane
