/*
 * Answers each HTTP request by trying a fixed order of cases, where the first match wins and an
 * unmatched path ends in a 404. The order carries meaning: dev requests leave before the shared
 * request record is touched, and one-time answers come before the ordinary routes. Game commands
 * pass through the command handler and, when they succeed, the sealer; account replies go out
 * unsealed.
 */
#include "devserver/request_router.h"

#include <iostream>

namespace devserver {

namespace {

// Bodies of these paths are JSON; a request that does not say so is not one the game sends (a web page's
// form post, say) and is refused before it is read.
bool TakesJson(const std::string& method, const std::string& path) {
  // rfind with position 0 tests only the start of the path. The closing slash belongs to each
  // prefix, so "/game/x" matches but "/game" does not.
  if (method != "POST") return false;
  for (const char* prefix : {"/game/", "/game_test/", "/account/", "/dev/"}) {
    if (path.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

bool IsJsonContentType(const std::optional<std::string>& value) {
  if (!value) return false;
  // Parameters are cut off before trimming, so "application/json ; charset=utf-8" compares as
  // "application/json". Without a semicolon, find gives npos and the whole value is kept.
  std::string type = value->substr(0, value->find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.erase(type.begin());
  return SameHeaderName(type, "application/json");
}

}  // namespace

HttpAnswer RequestRouter::Route(const HttpExchange& request) {
  const std::string path = request.Path();
  try {
    // Being first, a refusal here neither replaces the last request on record nor uses up a
    // one-time answer.
    if (TakesJson(request.method, path) && !IsJsonContentType(request.Header("Content-Type"))) {
      return ErrorAnswer(415, 415, "the body must be sent as application/json");
    }
    // The dev helpers share record_, so their own requests must not overwrite the last request
    // kept in it.
    if (path.rfind("/dev/", 0) == 0) return dev_.Handle(request, path.substr(5));
    record_.lastRequest = request;
    if (auto failure = record_.failNext.find(path); failure != record_.failNext.end()) {
      // The answer is moved out before the erase, which destroys the map entry holding it. The
      // next request for this path is routed normally.
      HttpAnswer answer = std::move(failure->second);
      record_.failNext.erase(failure);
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
    // The page the client's gate probes as a site inside the refused region.
    if (path == "/" && (request.method == "GET" || request.method == "HEAD")) {
      HttpAnswer answer;
      answer.status = 200;
      answer.contentType = "text/plain";
      answer.body = "qylvane-devserver\n";
      return answer;
    }
    // Until SetContent is called the pointer is null, and these paths fall through to the cases
    // below.
    if (content_ && path.rfind("/resources/", 0) == 0) return content_->Serve(request, path.substr(11));
    if (request.method == "GET") {
      // A GET that names no configuration file goes on: under "/game/" it then gets the 405 from
      // Game.
      if (auto file = configFiles_.Lookup(path)) {
        HttpAnswer answer;
        answer.status = file->status;
        answer.body = std::move(file->body);
        return answer;
      }
    }
    // Each substr drops exactly its prefix, here 6 characters, so "/game/login" hands over
    // "login".
    if (path.rfind("/game/", 0) == 0) return Game(request, path.substr(6));
    // The review environment's commands are the same commands.
    if (path.rfind("/game_test/", 0) == 0) return Game(request, path.substr(11));
    if (accounts_ && path.rfind("/account/", 0) == 0) return Account(request, path.substr(9));
    return ErrorAnswer(404, 1001, "no such path " + path);
  } catch (const std::exception& e) {
    // The cause goes to the error stream only; the client gets a fixed text.
    std::cerr << "qylvane-devserver: " << request.method << " " << path << " failed: " << e.what() << std::endl;
    return ErrorAnswer(500, 500, "internal error");
  }
}

HttpAnswer RequestRouter::Game(const HttpExchange& request, const std::string& command) {
  if (request.method != "POST") return ErrorAnswer(405, 1002, "commands are sent with POST");
  CommandContext context;
  // A missing token becomes an empty string, while the two sync ids stay optional, so the handler
  // can tell an absent header from an empty one.
  context.token = request.Header("token").value_or("");
  context.mailSyncId = request.Header("mail-syncid");
  context.broadcastSyncId = request.Header("broadcast-syncid");
  CommandReply reply = commands_.Handle(command, context, request.body);
  HttpAnswer answer;
  answer.status = reply.status;
  answer.headers = reply.headers;
  // Added before the success check, so failed replies carry the header too.
  if (record_.resourceExpired) answer.headers.emplace_back("game-resource-expired", "true");
  // A failed reply leaves unsealed, with its own content type and without the verify, user-id and
  // sign headers.
  if (!reply.Success()) {
    answer.contentType = reply.contentType;
    answer.body = reply.text;
    return answer;
  }
  // The same value goes into the signed digest and back in the header, as does the user id, so the
  // client can rebuild the digest from the answer. A missing header counts as empty in both
  // places.
  const std::string verify = request.Header("verify").value_or("");
  SealedReply sealed = sealer_.Seal(reply.text, reply.userId, verify);
  answer.contentType = "text/plain";
  answer.body = std::move(sealed.body);
  answer.headers.emplace_back("verify", verify);
  answer.headers.emplace_back("user-id", reply.userId);
  answer.headers.emplace_back("sign", std::move(sealed.sign));
  return answer;
}

// accounts_ is used without a null check, so call this only once SetAccounts has run; Route tests
// the pointer first.
HttpAnswer RequestRouter::Account(const HttpExchange& request, const std::string& path) {
  if (request.method != "POST") return ErrorAnswer(405, 1002, "account requests are sent with POST");
  AccountAnswer reply = accounts_->Handle(path, request.Header("token").value_or(""), request.body);
  HttpAnswer answer;
  answer.status = reply.status;
  answer.headers = std::move(reply.headers);
  answer.body = std::move(reply.body);
  return answer;
}

}  // namespace devserver
