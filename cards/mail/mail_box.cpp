/*
 * Keeps the user's mails in step with the server. Sync() replaces the whole list, while receiving
 * and removing send ids and change the local flags only after the server has agreed. Those ids
 * wait in a pending set, so no mail is sent twice while an answer is due, and success and failure
 * both take them out. The callbacks keep the box alive through a shared pointer and ask for the
 * user again, who may have changed meanwhile.
 */
#include "cards/mail/mail_box.h"

#include <utility>

#include "cards/mail/mail_rules.h"
#include "core/app/app_hooks.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "online/items/global_item_id_control.h"
#include "online/session/session_hooks.h"

namespace qylvane {

std::shared_ptr<MailBox> MailBox::Create() {
  Environment environment;
  environment.user = [] { return SessionHooks::Current().User(); };
  environment.now = [] { return engine::Time::Current().wallClock().LocalNow(); };
  environment.utcOffset = [] { return engine::Time::Current().wallClock().UtcOffset(); };
  return Create(std::make_shared<ServerMailCommands>(), std::move(environment));
}

// The box must be owned by a shared pointer from the start, because its requests call
// shared_from_this().
std::shared_ptr<MailBox> MailBox::Create(std::shared_ptr<MailCommands> commands, Environment environment) {
  return std::shared_ptr<MailBox>(new MailBox(std::move(commands), std::move(environment)));
}

// Cleans and sorts the user's own list in place, so references to single mails from an earlier
// call may no longer hold. Null when there is no user.
std::vector<MailInfo>* MailBox::GetMails() {
  User* user = environment_.user();
  if (!user) return nullptr;
  MailRules::CleanAndSort(user->mails, environment_.now(), environment_.utcOffset());
  return &user->mails;
}

void MailBox::Sync() {
  if (syncing_) {
    // A flag, not a count: three calls during one running sync lead to a single further one.
    syncAgain_ = true;
    return;
  }
  if (!environment_.user()) return;
  // Set before the request, since an answer given at once would clear the flag first and leave it
  // stuck on.
  syncing_ = true;
  std::shared_ptr<MailBox> self = shared_from_this();
  commands_->GetMails([self](const GetMailsResult& result) { self->OnSynced(result); }, [self] { self->SyncEnded(); });
}

void MailBox::OnSynced(const GetMailsResult& result) {
  if (User* user = environment_.user()) {
    user->mailSyncId = result.syncId;
    user->mails = result.mails;
    // Still counted as syncing here, so a listener that calls Sync() only books another round,
    // which SyncEnded() then starts.
    Tell(events.listChanged);
  }
  // Needed without a user as well; otherwise the box would count as syncing for good.
  SyncEnded();
}

void MailBox::SyncEnded() {
  // Runs after success and failure alike. Both flags are cleared before Sync() is called, or it
  // would book itself again instead of sending.
  syncing_ = false;
  if (!syncAgain_) return;
  syncAgain_ = false;
  Sync();
}

bool MailBox::ReceiveAll() {
  std::vector<MailInfo>* mails = GetMails();
  if (!mails) return false;
  std::vector<std::string> ids;
  for (const MailInfo& mail : *mails) {
    // Of three mails, one read and one pending, only the third is sent. With none left the result
    // is false and no request goes out.
    if (!mail.read && !Pending(mail.mailId)) ids.push_back(mail.mailId);
  }
  if (ids.empty()) return false;
  Read(std::move(ids), true, true);
  return true;
}

// False for a mail that is unknown, already read or still pending; true means only that the
// request was sent.
bool MailBox::ReceiveOne(const std::string& mailId, bool showItems) {
  std::vector<MailInfo>* mails = GetMails();
  if (!mails || Pending(mailId)) return false;
  for (const MailInfo& mail : *mails) {
    if (mail.mailId != mailId) continue;
    if (mail.read) return false;
    Read({mailId}, showItems, false);
    return true;
  }
  return false;
}

void MailBox::Read(std::vector<std::string> ids, bool showItems, bool whole) {
  // Must precede the command: if it answered at once, Release() would run first and the ids would
  // stay pending.
  pending_.insert(ids.begin(), ids.end());
  std::shared_ptr<MailBox> self = shared_from_this();
  commands_->ReadMail(
      ids,
      [self, ids, showItems, whole](const std::vector<AttachmentInfo>& items) {
        self->Release(ids);
        std::vector<VisibleItemInfo> visible = GlobalItemIdControl::AddItems(items);
        if (showItems && self->events.showItems) self->events.showItems(visible);
        // The flags are set before the event, so its listeners see the mails as read.
        self->Mark(ids, true, false);
        Tell(whole ? self->events.listChanged : self->events.oneRead);
      },
      [self, ids] {
        // The mails stay unread and are no longer pending, so the player can try again.
        self->Release(ids);
        ShowNetworkError();
      });
}

// Only flags the mails as deleted once the server agrees; no entry is taken out of the list here.
bool MailBox::RemoveRead() {
  User* user = environment_.user();
  if (!user) return false;
  std::vector<std::string> ids;
  for (const MailInfo& mail : user->mails) {
    if (mail.read && !mail.deleted && !Pending(mail.mailId)) ids.push_back(mail.mailId);
  }
  if (ids.empty()) return false;
  pending_.insert(ids.begin(), ids.end());
  std::shared_ptr<MailBox> self = shared_from_this();
  commands_->DeleteMail(
      ids,
      [self, ids] {
        self->Release(ids);
        self->Mark(ids, true, true);
        Tell(self->events.listChanged);
      },
      [self, ids] {
        self->Release(ids);
        ShowNetworkError();
      });
  return true;
}

void MailBox::Release(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) pending_.erase(id);
}

void MailBox::Mark(const std::vector<std::string>& ids, bool read, bool deleted) {
  User* user = environment_.user();
  if (!user) return;
  const std::set<std::string> marked(ids.begin(), ids.end());
  for (MailInfo& mail : user->mails) {
    if (!marked.contains(mail.mailId)) continue;
    // Flags are only ever raised, so marking a mail as read cannot bring back a deleted one. Ids
    // that a sync has dropped in the meantime match nothing.
    mail.read = mail.read || read;
    mail.deleted = mail.deleted || deleted;
  }
}

void MailBox::ShowNetworkError() {
  AppHooks::PopupRequest request;
  request.titleKey = "system.error";
  request.textKey = "system.networkErrorNoReturn";
  AppHooks::Current().ShowPopup(request, nullptr);
}

// Events may be left unset; calling an empty std::function would throw.
void MailBox::Tell(const std::function<void()>& event) {
  if (event) event();
}

}  // namespace qylvane
