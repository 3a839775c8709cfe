// Answers the game's commands ("after_play", "purchase", "kl_login", ...) for the user that the request's
// token names, applying the few rules the client relies on: purchases spend and own, uploads keep the
// best score and grant what they report, mail gives its attachments once. Each command's writes are one
// transaction. The reply text is sealed by the caller; failures carry the client's error statuses.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  CommandHandler(GameStore& store, const GameCatalogue& catalogue) : store_(store), catalogue_(catalogue) {}

  static bool Knows(const std::string& command);
  CommandReply Handle(const std::string& command, const CommandContext& context, const std::string& body);

 private:
  nlohmann::ordered_json Run(const std::string& command, UserRow& user, const std::string& body);

  GameStore& store_;
  const GameCatalogue& catalogue_;
};

}  // namespace devserver
