// Where the game server is and the keys its replies are sealed with, read once at start from a JSON
// file ({"serverUrl", "responseKey", "responseIv", "serverPublicKey", "token", "accountUrl"}, and where
// the remote configuration's files are: "configHost", "backupConfigPath", "reviewConfigPath",
// "publicReviewConfigPath", "configUpdatePath", "configTimeoutSeconds"; and the developer settings
// "allowPlainHttp" and "socketConnectTimeoutSeconds") that the local server writes
// for the client. Without a file the defaults stand: the build's response key and IV and no server
// public key, so every sealed reply fails its check (and says why in the log).
#pragma once

#include <string>

#include "engine/core/result.h"

namespace qylvane {

struct GameServerSettings {
  std::string serverUrl = "http://127.0.0.1:8080";
  // ASCII texts whose bytes are the AES-256 key (32) and the CBC IV (16).
  std::string responseKey = "Gq7#Lm2!Tz9$Wp4&Rk8*Yb3^Hd6%Nc1(";
  std::string responseIv = "m4#Tq9!Zk2@Wv7&P";
  // Base64 of the DER SubjectPublicKeyInfo; empty: none.
  std::string serverPublicKey;
  // The login token of the player account the desktop logs in with; empty: none, the login fails.
  std::string token;

  // The account service's base URL ("accountUrl"); empty: the game server's origin.
  std::string accountUrl;

  // `accountUrl`, or the scheme, host and port of `serverUrl` when it is empty.
  std::string AccountServiceUrl() const;

  // The origin of the static configuration files (no trailing slash) and their paths on it.
  std::string configHost = "http://127.0.0.1:8080";
  std::string backupConfigPath = "/configs/game_config.json";
  // A setting, not a constant: its name is the review file's only protection.
  std::string reviewConfigPath = "/configs/review_config_Nf3Qa7Xe2Rt9Uw5Zc1Vb8Md4Gh6Jk0Lp.json";
  std::string publicReviewConfigPath = "/configs/review_config_public.json";
  // The game-server path of the server configuration, without a leading slash.
  std::string configUpdatePath = "server_api/v1/dis";
  // Each configuration fetch gives up after this long, so the start never hangs on one.
  double configTimeoutSeconds = 10;

  // A developer setting: plain http (and ws) to hosts that are not loopback. Off, such addresses are
  // refused, since every request carries the session token.
  bool allowPlainHttp = false;
  // The live channel gives up a connection that is not confirmed within this long.
  double socketConnectTimeoutSeconds = 5;

  // Hands the transport settings (allowPlainHttp, the socket's connect time-out) to the clients.
  void ApplyTransportSettings() const;

  // QV_SERVER_CONFIG, else $XDG_CONFIG_HOME (or ~/.config) + "/qylvane/server.json".
  static std::string ConfigPath();
  // Keys missing from the object keep their defaults; a key of the wrong type fails.
  static engine::Result<GameServerSettings> FromJson(const std::string& text);
  // A missing file gives the defaults; an unreadable or malformed one fails.
  static engine::Result<GameServerSettings> LoadFile(const std::string& path);
  // LoadFile(ConfigPath()), logging a failure and falling back to the defaults.
  static GameServerSettings LoadAtStart();
};

}  // namespace qylvane
