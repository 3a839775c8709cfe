// The command line of qylvane-devserver: port, data folder, client settings file, key size and the
// response cipher's key and IV (by default the values the client is built with).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct ServerOptions {
  unsigned short port = 8080;
  std::string dataDir = ".";
  std::optional<std::string> clientConfig;
  std::optional<std::string> contentDir;
  // The server stops once its parent is no longer this process (a test that started it has ended).
  std::optional<long> parentPid;
  // How long a card exchange runs before the server closes its socket.
  int exchangeSeconds = 30;
  int keyBits = 4096;
  std::string responseKey = "Gq7#Lm2!Tz9$Wp4&Rk8*Yb3^Hd6%Nc1(";
  std::string responseIv = "m4#Tq9!Zk2@Wv7&P";
  bool help = false;

  // Reads the arguments after the program name; a message naming the fault when they do not parse.
  static std::optional<ServerOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* Usage();
};

}  // namespace devserver
