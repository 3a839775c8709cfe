// The demo pack's locale tables: every language reads cleanly, defines the same keys as English, and
// takes the arguments its callers pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/catalogue/challenge_level_table.h"
#include "core/text/multi_language_service.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

// Reads from the source tree, whatever the working directory. A file that cannot be opened gives
// an empty string, not an error.
std::string Table(const std::string& language) {
  std::ifstream in(std::filesystem::path(QV_SOURCE_DIR) / "content" / "locales" / (language + ".txt"),
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> Keys() {
  std::set<std::string> keys;
  for (const auto& [key, entry] : MultiLanguageService::Current().texts()) keys.insert(key);
  return keys;
}

// Each table is loaded into a world of its own, because loads add to the texts already there and a
// missing key would be hidden by the language before it.
TEST(DemoLocaleTablesTest, EveryLanguageDefinesTheEnglishKeysWithTextsThatFormat) {
  std::set<std::string> english;
  {
    engine::testing::TestWorld world;
    MultiLanguageService::LoadText(Table("en"));
    english = Keys();
  }
  // Known keys are asserted first: if the English file were not found, the set would be empty and
  // the comparisons below would have nothing to compare.
  ASSERT_TRUE(english.contains(ChallengeLevelTable::kChallengeTitleKey));
  ASSERT_TRUE(english.contains("system.networkErrorRetry"));
  ASSERT_TRUE(english.contains("popup.confirm"));
  ASSERT_TRUE(english.contains("popup.cancel"));
  for (const char* language : {"zh-Hans", "zh-Hant", "ja", "en"}) {
    engine::testing::TestWorld world;
    MultiLanguageService::LoadText(Table(language));
    EXPECT_EQ(Keys(), english) << language;
    // An empty result also catches a template that needs arguments, which has no text without
    // them.
    for (const std::string& key : english)
      EXPECT_FALSE(MultiLanguageService::GetLocaleText(key).empty()) << language << " " << key;
    // Only the presence of both arguments is checked, as word order differs between languages. A
    // text lacking a placeholder fails here.
    const std::string spend = MultiLanguageService::FormatLocaleText("purchase.spendMoneyText", {"Coin", 30});
    EXPECT_NE(spend.find("30"), std::string::npos) << language;
    EXPECT_NE(spend.find("Coin"), std::string::npos) << language;
    EXPECT_NE(MultiLanguageService::FormatLocaleText("system.notificationRemainingTime", {"1:05"}).find("1:05"),
              std::string::npos)
        << language;
    // The popup buttons' words: a table without them shows the English fallback written in code.
    EXPECT_NE(MultiLanguageService::GetLocaleText("popup.confirm"), "") << language;
    EXPECT_NE(MultiLanguageService::GetLocaleText("popup.cancel"), "") << language;
    if (std::string(language).starts_with("zh")) {
      EXPECT_EQ(MultiLanguageService::GetLocaleText("popup.cancel"), "取消") << language;
    }
    // Catches templates that do not compile, which are logged as errors on loading.
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 0u) << language;
  }
}

}  // namespace
}  // namespace qylvane
