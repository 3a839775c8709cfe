/*
 * Finds, reads and checks the client's server settings, then passes some of them on to the network
 * clients. LoadAtStart asks ConfigPath for the place and LoadFile for the contents, which FromJson
 * lays over the defaults and validates. A failure travels up as an error text, gaining the path in
 * LoadFile, until LoadAtStart logs it and returns the defaults. Loading changes nothing outside
 * the returned object; only ApplyTransportSettings writes to shared objects, so it has to be
 * called before those settings count.
 */
#include "online/request/game_server_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/net/plain_http_policy.h"
#include "engine/text/json_reader.h"
#include "online/socket/socket_channel.h"

namespace qylvane {

namespace {

// The file's keys as optionals, so that FromJson can tell a missing key, which keeps the default,
// from one that is present but empty or false, which replaces it. A new setting needs a member
// here, an entry in Fields and a copy line in FromJson.
struct SettingsFile {
  std::optional<std::string> serverUrl;
  std::optional<std::string> responseKey;
  std::optional<std::string> responseIv;
  std::optional<std::string> serverPublicKey;
  std::optional<std::string> token;
  std::optional<std::string> accountUrl;
  std::optional<std::string> configHost;
  std::optional<std::string> backupConfigPath;
  std::optional<std::string> reviewConfigPath;
  std::optional<std::string> publicReviewConfigPath;
  std::optional<std::string> configUpdatePath;
  std::optional<double> configTimeoutSeconds;
  std::optional<bool> allowPlainHttp;
  std::optional<double> socketConnectTimeoutSeconds;
  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("serverUrl", &SettingsFile::serverUrl), engine::Field("responseKey", &SettingsFile::responseKey),
        engine::Field("responseIv", &SettingsFile::responseIv),
        engine::Field("serverPublicKey", &SettingsFile::serverPublicKey), engine::Field("token", &SettingsFile::token),
        engine::Field("accountUrl", &SettingsFile::accountUrl), engine::Field("configHost", &SettingsFile::configHost),
        engine::Field("backupConfigPath", &SettingsFile::backupConfigPath),
        engine::Field("reviewConfigPath", &SettingsFile::reviewConfigPath),
        engine::Field("publicReviewConfigPath", &SettingsFile::publicReviewConfigPath),
        engine::Field("configUpdatePath", &SettingsFile::configUpdatePath),
        engine::Field("configTimeoutSeconds", &SettingsFile::configTimeoutSeconds),
        engine::Field("allowPlainHttp", &SettingsFile::allowPlainHttp),
        engine::Field("socketConnectTimeoutSeconds", &SettingsFile::socketConnectTimeoutSeconds));
  }
};

}  // namespace

std::string GameServerSettings::ConfigPath() {
  // A variable that is set but empty counts as unset here and below. The explicit path is taken
  // whole, without the "qylvane/server.json" ending.
  if (const char* explicitPath = std::getenv("QV_SERVER_CONFIG"); explicitPath && *explicitPath) return explicitPath;
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    // With neither variable set the path is relative, so it depends on the working directory.
    base = ".config";
  }
  return (base / "qylvane" / "server.json").string();
}

// One bad value refuses the whole file: the partly filled settings are dropped, never returned.
engine::Result<GameServerSettings> GameServerSettings::FromJson(const std::string& text) {
  engine::Result<SettingsFile> file = engine::ReadJson<SettingsFile>(text);
  if (!file) return engine::Error(file.error());
  GameServerSettings settings;
  if (file->serverUrl) settings.serverUrl = *file->serverUrl;
  if (file->responseKey) settings.responseKey = *file->responseKey;
  if (file->responseIv) settings.responseIv = *file->responseIv;
  if (file->serverPublicKey) settings.serverPublicKey = *file->serverPublicKey;
  if (file->token) settings.token = *file->token;
  if (file->accountUrl) settings.accountUrl = *file->accountUrl;
  while (!settings.accountUrl.empty() && settings.accountUrl.back() == '/') settings.accountUrl.pop_back();
  if (file->configHost) settings.configHost = *file->configHost;
  if (file->backupConfigPath) settings.backupConfigPath = *file->backupConfigPath;
  if (file->reviewConfigPath) settings.reviewConfigPath = *file->reviewConfigPath;
  if (file->publicReviewConfigPath) settings.publicReviewConfigPath = *file->publicReviewConfigPath;
  if (file->configUpdatePath) settings.configUpdatePath = *file->configUpdatePath;
  if (file->configTimeoutSeconds) settings.configTimeoutSeconds = *file->configTimeoutSeconds;
  // Written as a negated comparison so that NaN is refused along with zero and negative numbers.
  if (!(settings.configTimeoutSeconds > 0)) return engine::Error("configTimeoutSeconds must be positive");
  if (file->allowPlainHttp) settings.allowPlainHttp = *file->allowPlainHttp;
  if (file->socketConnectTimeoutSeconds) settings.socketConnectTimeoutSeconds = *file->socketConnectTimeoutSeconds;
  if (!(settings.socketConnectTimeoutSeconds > 0)) return engine::Error("socketConnectTimeoutSeconds must be positive");
  while (!settings.configHost.empty() && settings.configHost.back() == '/') settings.configHost.pop_back();
  // The sizes are in bytes, so a character outside ASCII counts as more than one. They are checked
  // on the final values, whether these came from the file or the defaults.
  if (settings.responseKey.size() != 32) return engine::Error("responseKey must be 32 characters");
  if (settings.responseIv.size() != 16) return engine::Error("responseIv must be 16 characters");
  while (!settings.serverUrl.empty() && settings.serverUrl.back() == '/') settings.serverUrl.pop_back();
  // Tested after the slashes are gone: a serverUrl of "/" has become empty by now and is refused
  // too.
  if (settings.serverUrl.empty()) return engine::Error("serverUrl is empty");
  return settings;
}

// Both targets are shared objects, so the settings applied last hold for every user of them.
void GameServerSettings::ApplyTransportSettings() const {
  engine::PlainHttpPolicy::Current().allowAnyHost = allowPlainHttp;
  SocketChannel::Current().connectTimeoutSeconds = socketConnectTimeoutSeconds;
}

std::string GameServerSettings::AccountServiceUrl() const {
  if (!accountUrl.empty()) return accountUrl;
  const size_t scheme = serverUrl.find("://");
  const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  return serverUrl.substr(0, serverUrl.find('/', hostStart));
}

engine::Result<GameServerSettings> GameServerSettings::LoadFile(const std::string& path) {
  std::error_code ec;
  // The error-code overload does not throw: a path that cannot be looked up gives false and ends
  // in the defaults, like a missing file.
  if (!std::filesystem::exists(path, ec)) return GameServerSettings{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return engine::Error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  engine::Result<GameServerSettings> settings = FromJson(text.str());
  if (!settings) return engine::Error(path + ": " + settings.error());
  return settings;
}

// Does not report failure to the caller: after an error the result is the complete defaults,
// without the valid keys of the refused file.
GameServerSettings GameServerSettings::LoadAtStart() {
  std::string path = ConfigPath();
  engine::Result<GameServerSettings> settings = LoadFile(path);
  if (!settings) {
    engine::Log::Error("Game server settings not used, defaults instead: " + settings.error());
    return GameServerSettings{};
  }
  return *settings;
}

}  // namespace qylvane
