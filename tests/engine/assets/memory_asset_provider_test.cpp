/*
 * Exercises the in-memory asset provider through the handles it returns. Each test adds objects
 * under keys, makes requests, then drains the runtime's main-thread queue, since requests finish
 * there and not inside the call.
 */
#include "engine/assets/memory_asset_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/text_asset.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite.h"

namespace {

using engine::AsyncStatus;
using engine::TextAsset;

class MemoryAssetProviderTest : public ::testing::Test {
 protected:
  MemoryAssetProviderTest() { runtime.log().SetStderr(false); }
  void Drain() { runtime.mainThread().Drain(); }

  // Declared before the provider, so it is built first and destroyed last.
  engine::Runtime runtime;
  engine::MemoryAssetProvider assets;
};

TEST_F(MemoryAssetProviderTest, AHeldObjectLoadsAtTheNextDrainAndNeverInsideTheCall) {
  auto chart = std::make_shared<TextAsset>(TextAsset{"chart", "{}"});
  assets.Add("chart", chart);
  int calls = 0;
  auto handle = assets.LoadAsset<TextAsset>("chart");
  // Attached before the drain, so the count of 1 shows that completion is reported exactly once.
  handle.Completed([&](const engine::AssetHandle<TextAsset>&) { ++calls; });
  EXPECT_FALSE(handle.IsDone());
  Drain();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(handle.Status(), AsyncStatus::Succeeded);
  // Compares shared pointers: the very object added must come back, not an equal copy.
  EXPECT_EQ(handle.Result(), chart);
}

TEST_F(MemoryAssetProviderTest, AKeyNeverAddedAndAnObjectOfAnotherTypeFailWithTheirReason) {
  // The third argument is the type name quoted in the second expected error.
  assets.Add("cover", std::make_shared<engine::Sprite>(), "sprite");
  struct Case {
    const char* key;
    const char* error;
  };
  for (const Case& c : {Case{"missing", "No asset is held under `missing`"},
                        Case{"cover", "Asset `cover` of type `sprite` cannot be loaded as the requested type"}}) {
    auto handle = assets.LoadAsset<TextAsset>(c.key);
    Drain();
    EXPECT_EQ(handle.Status(), AsyncStatus::Failed) << c.key;
    EXPECT_EQ(handle.Error(), c.error);
    EXPECT_EQ(handle.Result(), nullptr) << c.key;
  }
}

TEST_F(MemoryAssetProviderTest, NothingIsDownloadedSoSizesAreZeroAndCacheClearsSucceed) {
  assets.Add("chart", std::make_shared<TextAsset>());
  auto held = assets.GetDownloadSize("chart");
  // A key never added reads as size 0 here, whereas loading one fails.
  auto unknown = assets.GetDownloadSize("group.of.nothing");
  auto clear = assets.ClearDependencyCache("chart");
  EXPECT_FALSE(held.IsDone());
  // One drain finishes all three requests.
  Drain();
  EXPECT_EQ(held.Result(), 0);
  EXPECT_EQ(unknown.Result(), 0);
  EXPECT_EQ(clear.Status(), AsyncStatus::Succeeded);
  EXPECT_TRUE(clear.Result());
}

}  // namespace
