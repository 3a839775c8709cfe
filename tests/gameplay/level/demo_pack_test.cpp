// The demo pack written by the build, read the way the game reads it: the catalogue through the
// catalogue loader and every chart it names through the catalogue provider and the chart rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "core/app/app_hooks.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/assets/text_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/testing/test_world.h"
#include "gameplay/chart/chart.h"

namespace qylvane {
namespace {

TEST(DemoPack, ItsCatalogueAndEveryChartItNamesLoadThroughTheGamesOwnRoad) {
  // The pack is read from the build directory, so the build has to have written it before this
  // test runs.
  const std::filesystem::path pack = std::filesystem::path(QV_BINARY_DIR) / "content" / "pack";
  const std::filesystem::path prefs = std::filesystem::path(::testing::TempDir()) / "demo-pack-prefs";
  // Cleared here as well as at the end, because a failed ASSERT returns from the test before the
  // last line runs.
  std::filesystem::remove_all(prefs);
  engine::testing::TestWorld world;
  engine::Runtime::Current().Get<engine::Preferences>().SetPath(prefs / "preferences.json");
  auto opened = engine::CatalogueProvider::Open(pack);
  ASSERT_TRUE(opened.ok()) << opened.error();
  std::shared_ptr<engine::AssetProvider> provider = std::move(opened).value();
  // The provider has to be in place before the routine below starts, so that the catalogue is
  // loaded from the pack.
  engine::Runtime::Current().Get<engine::AssetSystem>().SetProvider(provider);
  int popups = 0;
  AppHooks::Current().showPopup = [&](const AppHooks::PopupRequest&, AppHooks::PopupResult) { ++popups; };

  auto& root = world.Create("AppRoot");
  auto& levels = root.AddComponent<LevelControl>();
  auto& manager = root.AddComponent<AssetManager>();
  bool finished = false;
  manager.StartRoutine(manager.LoadAssetList([&] { finished = true; }), AssetManager::kRoutineName);
  // Either outcome ends the wait; without the popup count a failed load would keep stepping until
  // the limit. The next check tells the two apart.
  ASSERT_TRUE(world.StepUntil([&] { return finished || popups > 0; }, 50));
  ASSERT_TRUE(finished) << "the catalogue did not load";
  EXPECT_EQ(world.log().Count(engine::LogLevel::Warning), 0u) << "the pack's catalogue is not clean";

  ASSERT_GE(levels.GetAllLevel().size(), 3u);
  auto discs = levels.GetAllDiscs(true);
  ASSERT_GE(discs.size(), 2u);
  // Comparing totals catches a level left off the discs, which makes the sum short, and a level
  // listed on two discs, which makes it too long.
  size_t onDiscs = 0;
  for (const auto& disc : discs) onDiscs += disc->Levels().size();
  EXPECT_EQ(onDiscs, levels.GetAllLevel().size());

  size_t charts = 0;
  for (const auto& level : levels.GetAllLevel()) {
    EXPECT_NE(level->musicInfo, nullptr) << level->id;
    EXPECT_NE(level->illustrationInfo, nullptr) << level->id;
    // Asserted, not merely expected, because the next lines index entries 0 and 1, which must be
    // EZ and HD in that order.
    ASSERT_GE(level->chartInfos.size(), 3u) << level->id;
    EXPECT_EQ(level->chartInfos[0]->chartInfo->level, "EZ") << level->id;
    EXPECT_EQ(level->chartInfos[1]->chartInfo->level, "HD") << level->id;
    for (const auto& difference : level->chartInfos) {
      const std::string& key = difference->chartInfo->id;
      EXPECT_NE(difference->color, engine::Color::Clear()) << key;
      EXPECT_FALSE(difference->chartInfo->DifficultyText().empty()) << key;
      // The load may finish in a later world step, so the handle is polled before its result is
      // read. It is released after Chart::Read has gone through the bytes, not before.
      auto handle = provider->LoadAsset<engine::TextAsset>(key);
      ASSERT_TRUE(world.StepUntil([&] { return handle.IsDone(); }, 10)) << key;
      ASSERT_NE(handle.Result(), nullptr) << key << ": " << handle.Error();
      auto chart = InLevel::Chart::Read(handle.Result()->bytes);
      EXPECT_TRUE(chart.ok()) << key << ": " << chart.error();
      handle.Release();
      ++charts;
    }
  }
  // At least 3 levels with at least 3 charts each give 9; this also shows that the loops above did
  // run.
  EXPECT_GE(charts, 9u);
  std::filesystem::remove_all(prefs);
}

}  // namespace
}  // namespace qylvane
