// Answers the game's commands ("after_play", "purchase", "kl_login", ...) for the user that the request's
// token names, from one table of commands (commands.h, one file per concern). It reads the body, runs the
// command with its writes and the user row's in one transaction, keeps and replays the answers of
// commands that name their requests (an order id), and tells a client whose mail or broadcast list is out
// of date. The reply text is sealed by the caller; failures carry the client's error statuses.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/command_kit.h"
#include "devserver/game_catalogue.h"
#include "devserver/game_store.h"

namespace devserver {

// What a command reads from its request besides the body.
struct CommandContext {
  std::string token;
  std::optional<std::string> mailSyncId;       // header "mail-syncid"
  std::optional<std::string> broadcastSyncId;  // header "broadcast-syncid"
};

struct CommandReply {
  int status = 200;
  // The reply text: sealed when the status is a success, sent as it stands otherwise.
  std::string text;
  std::string contentType = "application/json";
  std::string userId;  // the user's `_id`, for the "user-id" header; empty before a user is known
  std::vector<std::pair<std::string, std::string>> headers;
  bool Success() const { return status >= 200 && status < 300; }
};

class CommandHandler {
 public:
  CommandHandler(GameStore& store, const GameCatalogue& catalogue);

  bool Knows(const std::string& command) const { return table_.count(command) > 0; }
  CommandReply Handle(const std::string& command, const CommandContext& context, const std::string& body);

 private:
  // Runs the command in one transaction; the answer, or the kept one of a repeated request.
  void Run(const Command& command, UserRow& user, const Json& body, CommandReply& reply);

  GameStore& store_;
  const GameCatalogue& catalogue_;
  std::map<std::string, Command> table_;
};

}  // namespace devserver
