/*
 * Answers configuration paths from three layers: an override set at run time, then a file in the
 * data folder's "configs" folder, then a default built in code. Lookup walks them in that order
 * and stops at the first that answers, so an override hides the file beneath it until Set removes
 * it. File contents are read anew on each lookup, so an edit on disk shows at the next request.
 */
#include "devserver/config_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "devserver/json_field.h"

namespace devserver {

namespace {

constexpr const char* kConfigsPrefix = "/configs/";
constexpr const char* kServerConfigPath = "server_api/v1/dis";
constexpr const char* kBackupName = "game_config.json";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A plain file name: the URL never reaches outside the configs folder.
bool SafeFileName(const std::string& name) {
  // The leading dot rules out "." and ".." as well as hidden files; the character list below rules
  // out separators and "%".
  if (name.empty() || name.front() == '.') return false;
  for (const char c : name) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string ConfigFiles::DefaultServerConfig(const std::string& origin, bool servesContent) {
  // The version is a path segment only when the content lies elsewhere: "/resources/0.1.0" after
  // the origin, against a bare "/resources/" when this server serves it.
  const std::string resourceUrl = origin + "/resources/" + (servesContent ? "" : kDefaultVersion);
  const nlohmann::ordered_json config{
      {"configs", nlohmann::ordered_json::array(
                      {{{"version", kDefaultVersion}, {"expired", false}, {"resourceUrl", resourceUrl}}})},
      {"minimalVersion", kDefaultVersion}};
  return JsonText(config);
}

std::optional<ConfigFile> ConfigFiles::Lookup(const std::string& path) const {
  // Checked before the path is examined, so an override can also serve a path under "/game/" that
  // has no file or default.
  if (const auto it = overrides_.find(path); it != overrides_.end()) return it->second;
  const std::filesystem::path folder = std::filesystem::path(dataDir_) / "configs";
  if (StartsWith(path, kConfigsPrefix)) {
    const std::string name = path.substr(std::string(kConfigsPrefix).size());
    if (!SafeFileName(name)) return ConfigFile{404, R"({"message":"no such file","code":404})"};
    if (auto text = ReadFile(folder / name)) return ConfigFile{200, std::move(*text)};
    // Only the backup name has a default; another absent name is a 404, whereas a path outside the
    // configuration gives none.
    if (name == kBackupName) return ConfigFile{200, DefaultServerConfig(origin_, servesContent_)};
    return ConfigFile{404, R"({"message":"no such file","code":404})"};
  }
  if (path == std::string("/game/") + kServerConfigPath || path == std::string("/game_test/") + kServerConfigPath) {
    if (auto text = ReadFile(folder / "server_config.json")) return ConfigFile{200, std::move(*text)};
    return ConfigFile{200, DefaultServerConfig(origin_, servesContent_)};
  }
  return std::nullopt;
}

bool ConfigFiles::Set(const std::string& path, std::optional<ConfigFile> file) {
  if (!StartsWith(path, kConfigsPrefix) && !StartsWith(path, "/game/") && !StartsWith(path, "/game_test/")) {
    return false;
  }
  if (file) {
    overrides_[path] = std::move(*file);
  } else {
    // Erasing a path that was never overridden changes nothing and still returns true.
    overrides_.erase(path);
  }
  return true;
}

}  // namespace devserver
