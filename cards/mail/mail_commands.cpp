/*
 * Forwards the three mail commands to the game server's static calls, moving the callbacks along
 * and adapting the failure callback to the server's error signature.
 */
#include "cards/mail/mail_commands.h"

#include <utility>

#include "online/server/qylvane_server.h"

namespace qylvane {

namespace {

// The server's error result is dropped, so the mailbox learns that a command failed but not why.
// An empty `failed` is accepted and does nothing.
QylvaneServer::ErrorAction ToError(MailCommands::Failed failed) {
  return [failed = std::move(failed)](const QylvaneServer::ErrorResult&) {
    if (failed) failed();
  };
}

}  // namespace

void ServerMailCommands::GetMails(std::function<void(const GetMailsResult&)> done, Failed failed) {
  QylvaneServer::GetMails(std::move(done), ToError(std::move(failed)));
}

void ServerMailCommands::ReadMail(const std::vector<std::string>& ids,
                                  std::function<void(const std::vector<AttachmentInfo>&)> done, Failed failed) {
  QylvaneServer::ReadMail(ids, std::move(done), ToError(std::move(failed)));
}

void ServerMailCommands::DeleteMail(const std::vector<std::string>& ids, std::function<void()> done, Failed failed) {
  QylvaneServer::DeleteMail(ids, std::move(done), ToError(std::move(failed)));
}

}  // namespace qylvane
