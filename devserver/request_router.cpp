#include "devserver/request_router.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <iostream>

#include <nlohmann/json.hpp>

#include "devserver/json_field.h"

namespace devserver {

namespace {

using Json = nlohmann::ordered_json;

HttpAnswer JsonAnswer(int status, const Json& body) {
  HttpAnswer answer;
  answer.status = status;
  answer.body = body.dump();
  return answer;
}

HttpAnswer ErrorAnswer(int status, int code, const std::string& message) {
  return JsonAnswer(status, Json{{"message", message}, {"code", code}});
}

struct DevRefusal {
  int status;
  std::string message;
};

template <typename T>
T DevField(const Json& body, const char* key, T fallback) {
  try {
    return JsonField<T>(body, key, std::move(fallback));
  } catch (const FieldError& e) {
    throw DevRefusal{400, e.what()};
  }
}

std::vector<Grant> Attachments(const Json& body) {
  std::vector<Grant> grants;
  const auto it = body.find("attachments");
  if (it == body.end()) return grants;
  if (!it->is_array()) throw DevRefusal{400, "attachments must be an array"};
  for (const auto& item : *it) {
    if (!item.is_object()) throw DevRefusal{400, "an attachment must be an object"};
    grants.push_back({DevField<std::string>(item, "itemId", ""), DevField<int>(item, "num", 1)});
    if (grants.back().itemId.empty()) throw DevRefusal{400, "an attachment needs an itemId"};
  }
  return grants;
}

}  // namespace

HttpAnswer RequestRouter::Route(const HttpExchange& request) {
  std::string path = request.target.substr(0, request.target.find('?'));
  try {
    if (path.rfind("/dev/", 0) == 0) return Dev(request, path.substr(5));
    lastRequest_ = request;
    if (auto failure = failNext_.find(path); failure != failNext_.end()) {
      HttpAnswer answer = std::move(failure->second);
      failNext_.erase(failure);
      return answer;
    }
    // The connectivity probe of the client's start-up gate.
    if (path == "/generate_204") {
      if (request.method != "GET" && request.method != "HEAD") return ErrorAnswer(405, 405, "the probe takes GET");
      HttpAnswer answer;
      answer.status = 204;
      answer.contentType = "text/plain";
      return answer;
    }
    if (content_ && path.rfind("/resources/", 0) == 0) return content_->Serve(request, path.substr(11));
    if (request.method == "GET") {
      if (auto file = configFiles_.Lookup(path)) {
        HttpAnswer answer;
        answer.status = file->status;
        answer.body = std::move(file->body);
        return answer;
      }
    }
    if (path.rfind("/game/", 0) == 0) return Game(request, path.substr(6));
    // The review environment's commands are the same commands.
    if (path.rfind("/game_test/", 0) == 0) return Game(request, path.substr(11));
    if (accounts_ && path.rfind("/account/", 0) == 0) {
      if (request.method != "POST") return ErrorAnswer(405, 1002, "account requests are sent with POST");
      AccountAnswer reply = accounts_->Handle(path.substr(9), request.Header("token").value_or(""), request.body);
      HttpAnswer answer;
      answer.status = reply.status;
      answer.headers = std::move(reply.headers);
      answer.body = std::move(reply.body);
      return answer;
    }
    return ErrorAnswer(404, 1001, "no such path " + path);
  } catch (const std::exception& e) {
    std::cerr << "qylvane-devserver: " << request.method << " " << path << " failed: " << e.what() << std::endl;
    return ErrorAnswer(500, 500, "internal error");
  }
}

HttpAnswer RequestRouter::Game(const HttpExchange& request, const std::string& command) {
  if (request.method != "POST") return ErrorAnswer(405, 1002, "commands are sent with POST");
  CommandContext context;
  context.token = request.Header("token").value_or("");
  context.mailSyncId = request.Header("mail-syncid");
  context.broadcastSyncId = request.Header("broadcast-syncid");
  CommandReply reply = commands_.Handle(command, context, request.body);
  HttpAnswer answer;
  answer.status = reply.status;
  answer.headers = reply.headers;
  if (!reply.Success()) {
    answer.contentType = reply.contentType;
    answer.body = reply.text;
    return answer;
  }
  const std::string verify = request.Header("verify").value_or("");
  SealedReply sealed = sealer_.Seal(reply.text, reply.userId, verify);
  answer.contentType = "text/plain";
  answer.body = std::move(sealed.body);
  answer.headers.emplace_back("verify", verify);
  answer.headers.emplace_back("user-id", reply.userId);
  answer.headers.emplace_back("sign", std::move(sealed.sign));
  return answer;
}

HttpAnswer RequestRouter::Dev(const HttpExchange& request, const std::string& endpoint) {
  if (endpoint == "last_request") {
    if (!lastRequest_) return ErrorAnswer(404, 404, "no request has been received yet");
    Json headers = Json::array();
    for (const auto& [name, value] : lastRequest_->headers) headers.push_back(Json{{"name", name}, {"value", value}});
    return JsonAnswer(200, Json{{"method", lastRequest_->method},
                                {"path", lastRequest_->target.substr(0, lastRequest_->target.find('?'))},
                                {"target", lastRequest_->target},
                                {"headers", headers},
                                {"body", lastRequest_->body}});
  }
  if (request.method != "POST") return ErrorAnswer(405, 405, "dev helpers other than last_request take POST");
  Json body = Json::parse(request.body.empty() ? std::string("{}") : request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return ErrorAnswer(400, 400, "the body must be a JSON object");
  try {
    const std::time_t now = std::time(nullptr);
    if (endpoint == "accounts" && accounts_) {
      const std::string email = DevField<std::string>(body, "email", "");
      if (email.empty()) return ErrorAnswer(400, 400, "an account needs an email");
      accounts_->CreateAccount(email, DevField<std::string>(body, "password", ""));
      return JsonAnswer(200, Json{{"email", email}});
    }
    if (endpoint == "users") {
      NewUserSpec spec;
      spec.username = DevField<std::string>(body, "username", "");
      spec.dot = DevField<int>(body, "dot", 0);
      spec.coin = DevField<int>(body, "coin", 0);
      spec.userBatch = DevField<int>(body, "userBatch", 1);
      spec.features = DevField<std::vector<std::string>>(body, "features", {});
      const UserRow user = store_.CreateUser(spec);
      return JsonAnswer(
          200, Json{{"_id", user.id}, {"token", user.token}, {"userId", user.userId}, {"username", user.username}});
    }
    if (endpoint == "balances" || endpoint == "mails") {
      auto user = store_.FindUser(DevField<std::string>(body, "_id", ""));
      if (!user) return ErrorAnswer(404, 404, "no such user");
      if (endpoint == "balances") {
        user->dot = DevField<int>(body, "dot", user->dot);
        user->coin = DevField<int>(body, "coin", user->coin);
        store_.SaveUser(*user);
        return JsonAnswer(200, Json{{"dot", user->dot}, {"coin", user->coin}});
      }
      MailRow mail;
      mail.title = DevField<std::string>(body, "title", "");
      mail.content = DevField<std::string>(body, "content", "");
      mail.receivedTime = DevField<std::string>(body, "receivedTime", DateTimeText(now));
      mail.expiredTime = DevField<std::string>(body, "expiredTime", DateTimeText(now + 30 * 24 * 3600));
      mail.attachments = Attachments(body);
      SqlTransaction transaction(store_.Db());
      const std::string mailId = store_.AddMail(user->id, mail);
      user->mailSyncId = RandomHex(4);
      store_.SaveUser(*user);
      transaction.Commit();
      return JsonAnswer(200, Json{{"mailId", mailId}, {"mailSyncId", user->mailSyncId}});
    }
    if (endpoint == "gift_codes") {
      GiftCodeRow gift;
      gift.code = DevField<std::string>(body, "code", "");
      gift.title = DevField<std::string>(body, "title", "Gift");
      gift.content = DevField<std::string>(body, "content", "");
      gift.attachments = Attachments(body);
      if (gift.code.empty()) return ErrorAnswer(400, 400, "a gift code needs a code");
      if (!store_.AddGiftCode(gift)) return ErrorAnswer(409, 409, "the gift code exists");
      return JsonAnswer(200, Json{{"code", gift.code}});
    }
    if (endpoint == "fail_next") {
      const std::string path = DevField<std::string>(body, "path", "");
      if (path.empty()) return ErrorAnswer(400, 400, "a failure needs a path");
      HttpAnswer failure;
      failure.status = DevField<int>(body, "status", 500);
      failure.body = DevField<std::string>(body, "body", "");
      failNext_[path] = std::move(failure);
      return JsonAnswer(200, Json{{"path", path}});
    }
    if (endpoint == "config_files") {
      const std::string path = DevField<std::string>(body, "path", "");
      std::optional<ConfigFile> file;
      if (!DevField<bool>(body, "reset", false)) {
        file = ConfigFile{DevField<int>(body, "status", 200), DevField<std::string>(body, "body", "")};
      }
      if (!configFiles_.Set(path, std::move(file))) {
        return ErrorAnswer(400, 400, "configuration files live under /configs/, /game/ or /game_test/");
      }
      return JsonAnswer(200, Json{{"path", path}});
    }
    if (endpoint == "broadcasts") {
      BroadcastRow broadcast;
      broadcast.message = DevField<std::string>(body, "message", "");
      // A broadcast with nothing to scroll would never end in the client's ticker.
      if (broadcast.message.empty()) return ErrorAnswer(400, 400, "a broadcast needs a message");
      broadcast.startTime = DevField<std::string>(body, "startTime", DateTimeText(now));
      broadcast.endTime = DevField<std::string>(body, "endTime", DateTimeText(now + 3600));
      broadcast.interval = DevField<int>(body, "interval", 0);
      broadcast.isCountdown = DevField<bool>(body, "isCountdown", false);
      const std::string broadcastId = store_.AddBroadcast(broadcast);
      return JsonAnswer(200, Json{{"broadcastId", broadcastId}, {"syncId", store_.BroadcastSyncId()}});
    }
  } catch (const DevRefusal& refusal) {
    return ErrorAnswer(refusal.status, refusal.status, refusal.message);
  }
  return ErrorAnswer(404, 404, "no such dev helper " + endpoint);
}

}  // namespace devserver
