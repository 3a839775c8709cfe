// qylvane-devserver: the local game server. Starts on 127.0.0.1, prints its ready line once it accepts
// connections and stops cleanly on SIGTERM or SIGINT.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "devserver/command_handler.h"
#include "devserver/game_catalogue.h"
#include "devserver/game_store.h"
#include "devserver/http_server.h"
#include "devserver/reply_sealer.h"
#include "devserver/request_router.h"
#include "devserver/server_options.h"

namespace {

// Written under a temporary name and renamed, so a reader never sees half a file.
void WriteClientConfig(const std::string& path, unsigned short port, const devserver::ServerOptions& options,
                       const devserver::ServerKeyPair& keys) {
  const nlohmann::ordered_json config{{"serverUrl", "http://127.0.0.1:" + std::to_string(port)},
                                      {"responseKey", options.responseKey},
                                      {"responseIv", options.responseIv},
                                      {"serverPublicKey", keys.PublicKeyBase64()}};
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << config.dump(2) << "\n";
    if (!out) throw std::runtime_error("cannot write the client settings " + temporary);
  }
  std::filesystem::rename(temporary, path);
}

int Serve(const devserver::ServerOptions& options) {
  std::filesystem::create_directories(options.dataDir);
  const std::filesystem::path data(options.dataDir);
  const auto keys = devserver::ServerKeyPair::LoadOrCreate((data / "server_key.pem").string(), options.keyBits);
  const devserver::ReplySealer sealer(options.responseKey, options.responseIv, keys);
  const devserver::GameCatalogue catalogue;
  devserver::GameStore store((data / "game.sqlite").string(), catalogue);
  devserver::CommandHandler commands(store, catalogue);
  devserver::RequestRouter router(store, commands, sealer);

  boost::asio::io_context io;
  devserver::HttpServer server(io, [&router](const devserver::HttpExchange& request) { return router.Route(request); });
  // The live channel on the same port; its events are echoed until a feature registers a handler.
  devserver::SocketEndpoint sockets;
  server.AcceptUpgrades(sockets);
  const unsigned short port = server.Listen(options.port);
  if (options.clientConfig) WriteClientConfig(*options.clientConfig, port, options, keys);

  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code&, int) {
    server.Close();
    io.stop();
  });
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
