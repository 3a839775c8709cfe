// The configuration's records on their own: which notice a language gets, and which records a build
// matches.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "online/config/maintenance_info.h"
#include "online/config/server_config.h"
#include "online/config/version_config.h"

namespace qylvane {
namespace {

// The fields are given in the order time, simplified, traditional, English, Japanese. Plain
// Chinese takes the simplified text, and languages without a text of their own, such as Korean,
// take the English one.
TEST(MaintenanceInfo, TheNoticeFollowsTheLanguageAndFillsEveryTimeMark) {
  MaintenanceInfo info{"09:30", "hans {TIME}", "hant {TIME}", "{TIME} en {TIME}", "ja"};
  const struct {
    SystemLanguage language;
    const char* notice;
  } cases[] = {
      {SystemLanguage::Chinese, "hans 09:30"},
      {SystemLanguage::ChineseSimplified, "hans 09:30"},
      {SystemLanguage::ChineseTraditional, "hant 09:30"},
      {SystemLanguage::Japanese, "ja"},
      {SystemLanguage::Korean, "09:30 en 09:30"},
      {SystemLanguage::Unknown, "09:30 en 09:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SystemLanguageName(c.language));
    EXPECT_EQ(info.Notice(c.language), c.notice);
  }
  // Without a time the marks are still removed, leaving the blanks around them.
  info.time.reset();
  EXPECT_EQ(info.Notice(SystemLanguage::English), " en ");
  // A time that is itself a mark is put in once and not searched again; otherwise the filling
  // would not end.
  info.time = "{TIME}";
  EXPECT_EQ(info.Notice(SystemLanguage::English), "{TIME} en {TIME}");

  // A thousand marks of a 4 KiB time text of three-byte characters: capped, no character cut.
  std::string marks;
  for (int i = 0; i < 1000; ++i) marks += "{TIME}";
  std::string longTime;
  // 1365 x 3 = 4095 bytes for each of the 1000 marks, about 4 MB if nothing stopped the filling.
  for (int i = 0; i < 1365; ++i) longTime += "\xE6\x99\x82";
  const MaintenanceInfo huge{longTime, std::nullopt, std::nullopt, "ab" + marks, std::nullopt};
  const std::string capped = huge.Notice(SystemLanguage::English);
  EXPECT_LE(capped.size(), MaintenanceInfo::kNoticeLimit);
  // Cutting back to a whole three-byte character loses at most two bytes below the limit.
  EXPECT_GT(capped.size(), MaintenanceInfo::kNoticeLimit - 3);
  EXPECT_EQ(capped.substr(0, 5), "ab\xE6\x99\x82");
  // Past the two letters "ab" only whole characters may remain.
  EXPECT_EQ((capped.size() - 2) % 3, 0u);

  EXPECT_TRUE(MaintenanceInfo::IsUnderMaintenance(info));
  // The English text decides alone: the others are still set here, yet this no longer counts as
  // maintenance.
  info.en.reset();
  EXPECT_FALSE(MaintenanceInfo::IsUnderMaintenance(info));
  EXPECT_FALSE(MaintenanceInfo::IsUnderMaintenance(std::nullopt));
}

// The platform list is split at commas and its items compared as whole texts. "11, 8" therefore
// holds "11" and " 8", which 8 does not match, and "111" does not match 11. A missing list admits
// any platform, while an empty one admits none.
TEST(VersionConfig, ARecordMatchesItsExactVersionTextAndItsUntrimmedPlatformItems) {
  const struct {
    const char* version;
    std::optional<std::string> platform;
    int platformId;
    bool matched;
  } cases[] = {
      {"1.4.2", std::nullopt, 11, true}, {"1.4.2", "11", 11, true},           {"1.4.2", "8,11", 11, true},
      {"1.4.2", "11, 8", 8, false},      {"1.4.2", "11, 8", 11, true},        {"1.4.2", "", 11, false},
      {"1.4.2", "111", 11, false},       {"1.4.02", std::nullopt, 11, false}, {"1.4.2.0", "11", 11, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " / " + c.platform.value_or("(none)"));
    VersionConfig record;
    record.version = c.version;
    record.platform = c.platform;
    EXPECT_EQ(record.IsMatched("1.4.2", c.platformId), c.matched);
  }
  // A record without a version must not match by accident, even though its missing platform list
  // would let it through.
  EXPECT_FALSE(VersionConfig{}.IsMatched("1.4.2", 11));
}

// A null list counts as missing and unknown keys are passed over, but a value of the wrong type
// refuses the whole text.
TEST(ServerConfig, MissingKeysKeepTheDefaultsAndMisfitsAreRefused) {
  engine::Result<ServerConfig> empty = ServerConfig::Read(R"({"configs":null,"extra":[1]})");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty->configs.empty());
  EXPECT_FALSE(empty->minimalVersion);
  EXPECT_FALSE(empty->maintenanceInfo);

  // The root must be an object, so a well-formed "[]" or "null" is refused like the cut-off "{".
  for (const char* text : {"", "[]", "null", R"({"configs":[{"expired":"yes"}]})", R"({"minimalVersion":1})", "{"}) {
    SCOPED_TRACE(text);
    engine::Result<ServerConfig> config = ServerConfig::Read(text);
    EXPECT_FALSE(config);
    EXPECT_FALSE(config.error().empty());
  }
}

}  // namespace
}  // namespace qylvane
