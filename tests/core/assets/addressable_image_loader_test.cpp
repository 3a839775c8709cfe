/*
 * Drives an AddressableImageLoader by key and checks what its renderer shows and how many asset
 * handles stay alive. SetCode drops the handle of the previous key and starts loading the new one;
 * the fake provider delays or fails the load, and the world is stepped until it arrives. Disabling
 * the object releases the handle but keeps the key, so enabling loads it again. LiveHandles and
 * LoadCount tell a released handle from a repeated load.
 */
#include "core/assets/addressable_image_loader.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

using engine::testing::FakeAssetScript;

// A loader on a sprite renderer, over a test provider with keys "a" (3 frames), "b" (1 frame) and the
// failing "bad".
struct LoaderWorld {
  engine::testing::TestWorld world{0.125};
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  std::shared_ptr<engine::Sprite> a = std::make_shared<engine::Sprite>();
  std::shared_ptr<engine::Sprite> b = std::make_shared<engine::Sprite>();
  engine::GameObject* object = nullptr;
  engine::SpriteRenderer* renderer = nullptr;
  AddressableImageLoader* loader = nullptr;

  LoaderWorld() {
    provider->Add("a", a, FakeAssetScript().Delayed(3));
    provider->Add("b", b, FakeAssetScript().Delayed(1));
    provider->AddFailure("bad");
    // The provider is set before the loader exists, so the loader's requests go to the fake from
    // the start.
    world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    object = &world.Create("tile");
    renderer = &object->AddComponent<engine::SpriteRenderer>();
    loader = &object->AddComponent<AddressableImageLoader>();
  }
  bool Shows(const std::shared_ptr<engine::Sprite>& sprite) { return renderer->sprite() == sprite; }
};

TEST(AddressableImageLoader, ASecondKeyWhileTheFirstLoadsShowsTheSecondAndReleasesTheFirstAtOnce) {
  LoaderWorld w;
  w.loader->SetCode("a");
  w.world.Step();
  w.loader->SetCode("b");
  // The first key is given up inside the call, before its three-frame load is over.
  EXPECT_FALSE(AssetStore::Current().Contains("a"));
  EXPECT_EQ(w.provider->LiveHandles("b"), 1);
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.b); }, 10));
  w.world.StepFrames(5);  // "a" has completed by now, into nobody's hands
  EXPECT_TRUE(w.Shows(w.b));
  EXPECT_EQ(w.provider->LiveHandles("a"), 0);
  EXPECT_EQ(w.loader->Code(), "b");
  EXPECT_TRUE(w.loader->imageEnabled());

  w.loader->SetCode("b");
  // Setting the key already shown starts no second load.
  EXPECT_EQ(w.provider->LoadCount("b"), 1);
}

TEST(AddressableImageLoader, AFailingKeyLeavesTheImageEmptyAndSettingItAgainRetries) {
  LoaderWorld w;
  w.loader->SetCode("a");
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.a); }, 10));
  w.loader->SetCode("bad");
  // The old image goes as soon as the new key is set, even though that key yields no image.
  EXPECT_EQ(w.renderer->sprite(), nullptr);
  EXPECT_EQ(w.provider->LiveHandles("a"), 0);
  // A failure empties the key, so setting "bad" again counts as a change and loads once more
  // instead of being ignored as already set.
  ASSERT_TRUE(w.world.StepUntil([&] { return w.loader->Code().empty(); }, 10));
  EXPECT_EQ(w.renderer->sprite(), nullptr);
  EXPECT_EQ(w.loader->assetRef(), nullptr);

  w.provider->Add("bad", w.b);  // the content has arrived by now
  w.loader->SetCode("bad");
  EXPECT_EQ(w.provider->LoadCount("bad"), 2);
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.b); }, 10));
}

TEST(AddressableImageLoader, DisablingReleasesTheHandleAndEnablingShowsTheSameKeyAgain) {
  LoaderWorld w;
  w.loader->SetCode("a");
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.a); }, 10));
  w.object->SetActive(false);
  EXPECT_EQ(w.provider->LiveHandles("a"), 0);
  EXPECT_EQ(w.renderer->sprite(), nullptr);
  EXPECT_EQ(w.loader->assetRef(), nullptr);

  w.loader->SetCode("b");  // set while inactive: shown on enabling
  w.object->SetActive(true);
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.b); }, 10));
  w.object->SetActive(false);
  w.object->SetActive(true);
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.b); }, 10));
  // One load for each time the object was enabled with "b"; "a" was replaced while inactive and is
  // not loaded again.
  EXPECT_EQ(w.provider->LoadCount("b"), 2);
  EXPECT_EQ(w.provider->LiveHandles("b"), 1);
  EXPECT_EQ(w.provider->LoadCount("a"), 1);
}

TEST(AddressableImageLoader, DisablingMidLoadReleasesThePendingHandle) {
  LoaderWorld w;
  w.loader->SetCode("a");
  w.world.Step();
  w.object->SetActive(false);
  // Longer than the three-frame load, so a late completion would show up here.
  w.world.StepFrames(5);
  EXPECT_EQ(w.provider->LiveHandles("a"), 0);
  EXPECT_EQ(w.renderer->sprite(), nullptr);
}

TEST(AddressableImageLoader, AnObjectWithNothingToDrawIntoLosesItsLoaderAfterOneWarning) {
  engine::testing::TestWorld world;
  engine::GameObject& bare = world.Create("bare");
  bare.AddComponent<AddressableImageLoader>();
  world.Step();
  EXPECT_EQ(bare.GetComponent<AddressableImageLoader>(), nullptr);
  size_t warnings = 0;
  // Adds one for each matching entry, as a true comparison counts as 1.
  for (auto& e : world.log().entries) warnings += e.text == AddressableImageLoader::kNoTargetWarning;
  EXPECT_EQ(warnings, 1u);
}

TEST(AddressableImageLoader, AUiImageIsPreferredOverASpriteRendererAndTakesTheAlpha) {
  LoaderWorld w;
  // Created inactive so that both draw targets exist before the loader becomes active and picks
  // one.
  engine::GameObject& o = w.world.Create("ui", nullptr, false);
  o.AddComponent<engine::SpriteRenderer>();
  auto& image = o.AddComponent<engine::Image>();
  auto& loader = o.AddComponent<AddressableImageLoader>();
  image.SetColor({0.5f, 0.5f, 0.5f, 1});
  o.SetActive(true);
  loader.SetCode("b");
  ASSERT_TRUE(w.world.StepUntil([&] { return image.sprite() == w.b; }, 10));
  EXPECT_EQ(loader.Sprite(), w.b);
  loader.SetAlpha(0.25f);
  EXPECT_EQ(image.color(), (engine::Color{0.5f, 0.5f, 0.5f, 0.25f}));
}

TEST(AddressableImageLoader, DisappearBeforeLoadedHidesTheImageUntilTheNewOneIsThere) {
  LoaderWorld w;
  w.loader->disappearBeforeLoaded = true;
  w.loader->SetCode("a");
  // Hidden inside the call already, before the first frame of the load.
  EXPECT_FALSE(w.loader->imageEnabled());
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.a); }, 10));
  EXPECT_TRUE(w.loader->imageEnabled());
}

}  // namespace
}  // namespace qylvane
