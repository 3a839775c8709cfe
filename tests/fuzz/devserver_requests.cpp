// Links: devserver_core
// A request body as the local game server takes it. The first line names the target: "game/<command>"
// (answered by the command handler for one signed-in user) or "dev/<helper>"; the rest is the body. In
// the body, "@GAMEPLAY@" becomes a gameplay id freshly handed out and "@USER@" the user's `_id`, so that
// inputs reach past those checks. Besides crashes, it checks what the server promises: no request ends
// in an exception or a 500, a success is JSON text, and a refusal is a {message, code} body.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "devserver/command_handler.h"
#include "devserver/config_files.h"
#include "devserver/dev_routes.h"
#include "devserver/game_catalogue.h"
#include "devserver/game_store.h"
#include "devserver/server_clock.h"
#include "support/fuzz_input.h"

namespace {

struct Server {
  devserver::GameCatalogue catalogue;
  devserver::ServerClock clock;
  devserver::GameStore store{":memory:", catalogue, clock};
  devserver::CommandHandler commands{store, catalogue};
  devserver::ConfigFiles configFiles{"/nonexistent/qylvane-fuzz"};
  devserver::RequestRecord record;
  devserver::DevRoutes dev{store, configFiles, record, clock};
  devserver::UserRow user = store.CreateUser({"Fuzz", 500, 5, 2, {}});
};

Server& TheServer() {
  static Server* server = new Server();  // kept for the whole run, as the server keeps its state
  return *server;
}

void Replace(std::string& text, std::string_view marker, const std::string& value) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
    text.replace(at, marker.size(), value);
  }
}

bool IsErrorBody(const std::string& text) {
  const auto body = nlohmann::json::parse(text, nullptr, false);
  return body.is_object() && body.contains("message") && body.contains("code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Server& server = TheServer();
  std::string input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  const std::string target = input.substr(0, newline);
  std::string body = newline == std::string::npos ? std::string() : input.substr(newline + 1);
  devserver::CommandContext context;
  context.token = server.user.token;
  try {
    if (body.find("@GAMEPLAY@") != std::string::npos) {
      const auto start = server.commands.Handle("game_start", context, "{}");
      FUZZ_CHECK(start.status == 200);
      Replace(body, "@GAMEPLAY@", nlohmann::json::parse(start.text).at("data").get<std::string>());
    }
    Replace(body, "@USER@", server.user.id);
    if (target.rfind("game/", 0) == 0) {
      context.mailSyncId = "0000";
      const devserver::CommandReply reply = server.commands.Handle(target.substr(5), context, body);
      FUZZ_CHECK(reply.status != 500);
      if (reply.Success()) {
        FUZZ_CHECK(!nlohmann::json::parse(reply.text, nullptr, false).is_discarded());
      } else if (reply.status != 401) {
        FUZZ_CHECK(IsErrorBody(reply.text));
      }
    } else if (target.rfind("dev/", 0) == 0) {
      devserver::HttpExchange request{"POST", "/" + target, {}, body};
      const devserver::HttpAnswer answer = server.dev.Handle(request, target.substr(4));
      FUZZ_CHECK(answer.status != 500);
      FUZZ_CHECK(!nlohmann::json::parse(answer.body, nullptr, false).is_discarded());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "a request ended in an exception: %s\n", e.what());
    FUZZ_CHECK(false);
  }
  return 0;
}
