// Links: online engine
// A server configuration as the game server or the backup file serves it, through the reader and the
// version check. The first byte picks the platform id and the player's language, the next a short app
// version text, the rest is the configuration text. Besides crashes, it checks what the check promises:
// a refused text says why; an unreadable app version is the only way to no result; a matched record
// is the first that matches this build; a resource version holds no "/" and exists only with a usable
// record; a maintenance notice has content, the other kinds none, and no notice outgrows its limit.
#include <cstdint>
#include <string>
#include <string_view>

#include "online/config/config_check.h"
#include "online/config/server_config.h"
#include "online/sdk/game_version.h"
#include "support/fuzz_input.h"

namespace qylvane::fuzz {
namespace {

constexpr int kPlatforms[] = {11, 8, 0, -1};
constexpr SystemLanguage kLanguages[] = {SystemLanguage::English,           SystemLanguage::Chinese,
                                         SystemLanguage::ChineseSimplified, SystemLanguage::ChineseTraditional,
                                         SystemLanguage::Japanese,          SystemLanguage::Korean,
                                         SystemLanguage::Unknown,           SystemLanguage::French};

}  // namespace
}  // namespace qylvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  fuzz::FuzzInput input(data, size);
  const uint8_t pick = input.TakeByte();
  ConfigCheck::Build build;
  build.platformId = fuzz::kPlatforms[pick & 3];
  build.language = fuzz::kLanguages[(pick >> 2) & 7];
  build.appVersion = (pick & 0x20) ? input.TakeShortText(16) : std::string("1.4.2");
  const std::string_view text = input.TakeRest();

  engine::Result<ServerConfig> config = ServerConfig::Read(text);
  if (!config) {
    FUZZ_CHECK(!config.error().empty());
    return 0;
  }
  const ConfigCheck check = ConfigCheck::Decide(*config, build);
  GameVersion version;
  const bool versionReadable = GameVersion::TryParse(build.appVersion, version);
  if (check.Fatal()) {
    FUZZ_CHECK(!versionReadable);
    FUZZ_CHECK(!check.matched && !check.resourceVersion);
    return 0;
  }
  const SDKGetConfigResult& result = *check.result;
  FUZZ_CHECK(result.content.has_value() == (result.type == SDKGetConfigResultType::UnderMaintenance));
  if (result.content) FUZZ_CHECK(result.content->size() <= MaintenanceInfo::kNoticeLimit);
  if (check.matched) {
    FUZZ_CHECK(*check.matched < config->configs.size());
    FUZZ_CHECK(config->configs[*check.matched].IsMatched(build.appVersion, build.platformId));
    for (size_t i = 0; i < *check.matched; ++i) {
      FUZZ_CHECK(!config->configs[i].IsMatched(build.appVersion, build.platformId));
    }
  }
  if (check.resourceVersion) {
    FUZZ_CHECK(check.matched && !config->configs[*check.matched].expired);
    FUZZ_CHECK(check.resourceVersion->find('/') == std::string::npos);
    FUZZ_CHECK(result.type == SDKGetConfigResultType::Success ||
               result.type == SDKGetConfigResultType::UnderMaintenance);
  }
  if (result.type == SDKGetConfigResultType::Success) FUZZ_CHECK(check.resourceVersion.has_value());
  if (result.type == SDKGetConfigResultType::NoValidConfig) FUZZ_CHECK(!check.matched);
  return 0;
}
