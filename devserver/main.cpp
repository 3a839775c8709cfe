// qylvane-devserver: the local game server. Starts on 127.0.0.1, prints its ready line once it accepts
// connections and stops cleanly on SIGTERM or SIGINT.
#include <fcntl.h>
#include <unistd.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include <nlohmann/json.hpp>

#include "devserver/account_service.h"
#include "devserver/card_exchange.h"
#include "devserver/command_handler.h"
#include "devserver/config_files.h"
#include "devserver/content_files.h"
#include "devserver/game_catalogue.h"
#include "devserver/game_store.h"
#include "devserver/http_server.h"
#include "devserver/reply_sealer.h"
#include "devserver/request_router.h"
#include "devserver/server_options.h"

namespace {

// Written under a temporary name and renamed, so a reader never sees half a file; readable by its owner
// only, since it holds the player's login token.
void WriteOwnerOnly(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + temporary);
  // A file left by an older run may have other bits.
  ::fchmod(fd, 0600);
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error("cannot write " + temporary);
    }
    written += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) throw std::runtime_error("cannot write " + temporary);
  std::filesystem::rename(temporary, path);
}

void WriteClientConfig(const std::string& path, unsigned short port, const devserver::ServerOptions& options,
                       const devserver::ServerKeyPair& keys, const std::string& token) {
  nlohmann::ordered_json config{{"serverUrl", "http://127.0.0.1:" + std::to_string(port)},
                                {"responseKey", options.responseKey},
                                {"responseIv", options.responseIv},
                                {"serverPublicKey", keys.PublicKeyBase64()},
                                {"token", token},
                                {"configHost", "http://127.0.0.1:" + std::to_string(port)}};
  // The address the served content is under, for a client whose SDK takes it from its settings.
  if (options.contentDir) config["resourceUrl"] = "http://127.0.0.1:" + std::to_string(port) + "/resources/";
  WriteOwnerOnly(path, config.dump(2) + "\n");
}

// The player account the client logs in with: made on the first start of a data folder, its token
// kept in the folder beside the database.
std::string ClientPlayerToken(devserver::GameStore& store, const std::filesystem::path& data) {
  const std::filesystem::path file = data / "client_player.token";
  std::string token;
  if (std::ifstream in(file); in) std::getline(in, token);
  if (!token.empty() && store.FindUserByToken(token)) return token;
  devserver::NewUserSpec spec;
  spec.username = "Player";
  token = store.CreateUser(spec).token;
  WriteOwnerOnly(file.string(), token + "\n");
  return token;
}

int Serve(const devserver::ServerOptions& options) {
  std::filesystem::create_directories(options.dataDir);
  const std::filesystem::path data(options.dataDir);
  const auto keys = devserver::ServerKeyPair::LoadOrCreate((data / "server_key.pem").string(), options.keyBits);
  const devserver::ReplySealer sealer(options.responseKey, options.responseIv, keys);
  const devserver::GameCatalogue catalogue;
  devserver::ServerClock clock;
  devserver::GameStore store((data / "game.sqlite").string(), catalogue, clock);
  const std::string token = ClientPlayerToken(store, data);
  devserver::CommandHandler commands(store, catalogue);
  devserver::ConfigFiles configFiles(options.dataDir);
  devserver::RequestRouter router(store, commands, sealer, configFiles, clock);
  devserver::AccountService accounts(store, (data / "account_codes.txt").string());
  router.SetAccounts(accounts);
  std::optional<devserver::ContentFiles> content;
  if (options.contentDir) {
    content.emplace(*options.contentDir);
    router.SetContent(*content);
  }

  boost::asio::io_context io;
  devserver::HttpServer server(io, [&router](const devserver::HttpExchange& request) { return router.Route(request); });
  // The live channel on the same port: the card exchange, and an echo of any other transaction.
  devserver::SocketEndpoint sockets;
  sockets.SetIdentify([&store](const std::string& token) {
    const auto user = store.FindUserByToken(token);
    return user ? user->id : std::string();
  });
  devserver::CardExchange exchange(io, store, std::chrono::seconds(options.exchangeSeconds));
  exchange.Attach(sockets);
  router.SetExchange(exchange);
  server.AcceptUpgrades(sockets);
  const unsigned short port = server.Listen(options.port);
  configFiles.SetOrigin("http://127.0.0.1:" + std::to_string(port), content.has_value());
  if (options.clientConfig) WriteClientConfig(*options.clientConfig, port, options, keys, token);

  auto stop = [&] {
    server.Close();
    io.stop();
  };
  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code&, int) { stop(); });
  // A parent that ended without stopping the server (a crashed test) leaves it to another parent.
  boost::asio::steady_timer parentCheck(io);
  std::function<void()> watchParent = [&] {
    parentCheck.expires_after(std::chrono::milliseconds(250));
    parentCheck.async_wait([&](const boost::system::error_code& error) {
      if (error) return;
      if (static_cast<long>(::getppid()) != *options.parentPid) {
        std::cout << "qylvane-devserver: the parent process has ended" << std::endl;
        return stop();
      }
      watchParent();
    });
  };
  if (options.parentPid) watchParent();
  std::cout << "qylvane-devserver listening on 127.0.0.1:" << port << std::endl;
  io.run();
  std::cout << "qylvane-devserver stopped" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = devserver::ServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "qylvane-devserver: " << error << "\n" << devserver::ServerOptions::Usage();
    return 2;
  }
  if (options->help) {
    std::cout << devserver::ServerOptions::Usage();
    return 0;
  }
  try {
    return Serve(*options);
  } catch (const std::exception& e) {
    std::cerr << "qylvane-devserver: " << e.what() << std::endl;
    return 1;
  }
}
