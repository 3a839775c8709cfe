#include "devserver/command_handler.h"

#include "devserver/commands.h"
#include "devserver/user_session.h"

namespace devserver {

namespace {

Json ParsedBody(const std::string& text) {
  Json body;
  switch (ReadJson(text, body)) {
    case JsonRead::Ok: break;
    case JsonRead::TooDeep: throw Refusal{400, kBadRequest, "the request body nests too deep"};
    case JsonRead::NotJson: throw Refusal{400, kBadRequest, "the request body is not JSON"};
  }
  if (!body.is_object()) throw Refusal{400, kBadRequest, "the request body is not a JSON object"};
  return body;
}

// The key a request names itself with; none when the field is absent. A key outside the rule is refused.
std::optional<std::string> ReplayKey(const Command::Replay& replay, const Json& body) {
  const auto it = body.find(replay.field);
  const bool absent =
      it == body.end() || it->is_null() || (replay.emptyIsAbsent && it->is_string() && it->get<std::string>().empty());
  if (absent) {
    if (replay.optional) return std::nullopt;
    throw Refusal{400, kUnknownId, std::string("the request needs its \"") + replay.field + "\""};
  }
  if (!it->is_string() || !ValidRequestId(it->get<std::string>())) {
    throw Refusal{400, kBadRequest, std::string("field \"") + replay.field + "\" is not a valid id"};
  }
  return it->get<std::string>();
}

}  // namespace

CommandHandler::CommandHandler(GameStore& store, const GameCatalogue& catalogue)
    : store_(store), catalogue_(catalogue) {
  for (auto concern : {AccountCommands, PlayCommands, ShopCommands, CardCommands, MailCommands, EventCommands}) {
    for (Command& command : concern()) {
      const std::string name = command.name;
      if (!table_.emplace(name, std::move(command)).second) throw std::logic_error("command " + name + " twice");
    }
  }
}

void CommandHandler::Run(const Command& command, UserRow& user, const Json& body, CommandReply& reply) {
  std::optional<std::string> key;
  try {
    if (command.replay) key = ReplayKey(*command.replay, body);
    if (key) {
      const auto kept = store_.KeptReply(user.id, command.replay->scope, *key);
      // A repeated request is answered as it was the first time, and nothing is applied again.
      if (kept && kept->status != 0) {
        reply.status = kept->status;
        reply.text = kept->text;
        reply.headers = kept->headers;
        return;
      }
      if (!kept && command.replay->issued) {
        throw Refusal{400, kUnknownId, std::string("the ") + command.replay->field + " was not handed out here"};
      }
    }
    SqlTransaction transaction(store_.Db());
    UserSession session(store_, catalogue_, user);
    const Json answer = command.run(session, body);
    store_.SaveUser(user);
    reply.text = JsonText(answer);
    reply.headers = session.AchievementHeaders();
    if (key) store_.KeepReply(user.id, command.replay->scope, *key, {reply.status, reply.text, reply.headers});
    transaction.Commit();
  } catch (const Refusal& refusal) {
    reply.status = refusal.status;
    reply.text = JsonText(ErrorBody(refusal.code, refusal.message));
    // The transaction has rolled back; the refusal is kept on its own.
    if (key && command.replay->keepRefusals && refusal.code != kBadRequest) {
      store_.KeepReply(user.id, command.replay->scope, *key, {reply.status, reply.text, {}});
    }
  }
}

CommandReply CommandHandler::Handle(const std::string& name, const CommandContext& context, const std::string& text) {
  CommandReply reply;
  const auto command = table_.find(name);
  if (command == table_.end()) {
    reply.status = 404;
    reply.text = JsonText(ErrorBody(1001, "unknown command " + name));
    return reply;
  }
  auto user = context.token.empty() ? std::nullopt : store_.FindUserByToken(context.token);
  if (!user) {
    // The client reads this plain text as an expired login.
    reply.status = 401;
    reply.text = "Expired";
    reply.contentType = "text/plain";
    return reply;
  }
  reply.userId = user->id;
  Json body;
  try {
    body = ParsedBody(text);
  } catch (const Refusal& refusal) {
    reply.status = refusal.status;
    reply.text = JsonText(ErrorBody(refusal.code, refusal.message));
    return reply;
  }
  Run(command->second, *user, body, reply);
  if (!reply.Success()) return reply;
  // A client whose sync id is out of date is told to fetch again (not on the fetch itself, nor at login,
  // where it has no list yet).
  if (name != "kl_login") {
    if (name != "get_mails" && context.mailSyncId && !context.mailSyncId->empty() &&
        *context.mailSyncId != user->mailSyncId) {
      reply.headers.emplace_back("mail-expires", "true");
    }
    const std::string broadcastSyncId = store_.BroadcastSyncId();
    if (name != "get_broadcasts" && context.broadcastSyncId && !context.broadcastSyncId->empty() &&
        *context.broadcastSyncId != broadcastSyncId) {
      reply.headers.emplace_back("broadcast-expires", "true");
    }
  }
  return reply;
}

}  // namespace devserver
