// Small steps shared by the song selection's tests against the local game server.
#pragma once

#include <functional>
#include <optional>

#include "online/request/game_server_settings.h"
#include "online/server/qylvane_server.h"
#include "tests/support/dev_server.h"

namespace qylvane::testing {

// The request layer's settings for the server's keys and the player account it made.
inline GameServerSettings SettingsOf(const DevClientConfig& config) {
  GameServerSettings settings;
  settings.serverUrl = config.serverUrl;
  settings.responseKey = config.responseKey;
  settings.responseIv = config.responseIv;
  settings.serverPublicKey = config.serverPublicKey;
  settings.token = config.token;
  return settings;
}

// The player's dot balance as the server keeps it now (-1 when it did not answer); `await` steps frames
// until its condition holds.
inline int ServerDots(const std::function<void(const std::function<bool()>&, const char*)>& await) {
  std::optional<int> dots;
  QylvaneServer::FetchUserInfo([&](const User& u) { dots = u.dot; },
                               [&](const QylvaneServer::ErrorResult&) { dots = -1; });
  await([&] { return dots.has_value(); }, "fetch_user_info");
  return dots.value_or(-1);
}

}  // namespace qylvane::testing
