/*
 * Checks an image loader that can show a small preview cover while the full one loads.
 * SetLowResImage names the preview; SetImageWithTransition puts a child copy showing the preview
 * over the object, loads the full key into the object behind it, then fades the copy out and
 * removes it. SetCode switches without a fade and ends a running transition. The tests follow the
 * object's sprite, the copy's alpha, the child list and the live handle counts, since a
 * transition, however it ends, must leave no copy and no handle of an older key behind.
 */
#include "core/assets/addressable_image_loader_with_low_res_preview.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/test_world.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {
namespace {

using engine::testing::FakeAssetScript;
using Loader = AddressableImageLoaderWithLowResPreview;

// A preview loader on a sprite renderer, frames of 0.125 s, over a test provider with the small cover
// "illustration.lumen" (1 frame), its large form "illustration.lumen.HiRes" (3 frames), a second
// large cover "illustration.nova.HiRes" (2 frames) and the failing "illustration.gone.HiRes".
struct PreviewWorld {
  static constexpr const char* kLow = "illustration.lumen";
  static constexpr const char* kHi = "illustration.lumen.HiRes";
  static constexpr const char* kOther = "illustration.nova.HiRes";
  static constexpr const char* kBad = "illustration.gone.HiRes";

  engine::testing::TestWorld world{0.125};
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  std::shared_ptr<engine::Sprite> low = std::make_shared<engine::Sprite>();
  std::shared_ptr<engine::Sprite> hi = std::make_shared<engine::Sprite>();
  std::shared_ptr<engine::Sprite> other = std::make_shared<engine::Sprite>();
  engine::GameObject* object = nullptr;
  engine::SpriteRenderer* renderer = nullptr;
  Loader* loader = nullptr;

  PreviewWorld() {
    provider->Add(kLow, low, FakeAssetScript().Delayed(1));
    provider->Add(kHi, hi, FakeAssetScript().Delayed(3));
    provider->Add(kOther, other, FakeAssetScript().Delayed(2));
    provider->AddFailure(kBad);
    world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    object = &world.Create("cover");
    renderer = &object->AddComponent<engine::SpriteRenderer>();
    loader = &object->AddComponent<Loader>();
  }
  bool Shows(const std::shared_ptr<engine::Sprite>& sprite) const { return renderer->sprite() == sprite; }
  // Returns null when no transition copy exists, so tests assert on it before reading the sprite
  // or colour.
  engine::SpriteRenderer* CopyRenderer() const {
    return loader->newImage() ? loader->newImage()->GetComponent<engine::SpriteRenderer>() : nullptr;
  }
  // Shows the small cover on the object itself.
  void ShowPreview() {
    loader->SetLowResImage(kLow);
    ASSERT_TRUE(world.StepUntil([&] { return Shows(low); }, 10));
  }
  int Live() const { return provider->LiveHandles(kLow) + provider->LiveHandles(kHi) + provider->LiveHandles(kOther); }
};

TEST(AddressableImageLoaderWithLowResPreview, TheSmallCoverCoversTheLoadAndFadesOutOverTheFullOne) {
  PreviewWorld w;
  w.ShowPreview();
  w.loader->SetImageWithTransition(PreviewWorld::kHi, 0.5f);
  ASSERT_NE(w.CopyRenderer(), nullptr);
  EXPECT_EQ(w.loader->newImage()->gameObject().parent(), w.object);
  EXPECT_FLOAT_EQ(w.loader->newImage()->transform().localPosition().z, -0.000001f);
  EXPECT_TRUE(w.loader->loading());

  // While the full cover loads the copy shows the small one, opaque, and the object shows nothing old.
  std::vector<float> alphas;
  while (!w.Shows(w.hi)) {
    // Bounds the loop, so a load that never arrives fails the test instead of hanging it.
    ASSERT_LT(w.world.time().frameCount(), 20);
    EXPECT_EQ(w.renderer->sprite(), nullptr);
    w.world.Step();
    ASSERT_NE(w.CopyRenderer(), nullptr);
    EXPECT_EQ(w.CopyRenderer()->sprite(), w.low);
    EXPECT_TRUE(w.CopyRenderer()->enabled());
  }
  EXPECT_TRUE(w.loader->loadImageOver);
  while (w.loader->loading()) {
    ASSERT_NE(w.CopyRenderer(), nullptr);
    // Fading 0.5 s in 0.125 s frames takes 0.25 off each time. The first value read is 0.75, not
    // 1, because the fade's first step falls in the same frame in which the full cover appears. At
    // 0 the copy is still there and goes in the next frame.
    alphas.push_back(w.CopyRenderer()->color().a);
    w.world.Step();
  }
  EXPECT_EQ(alphas, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));
  EXPECT_EQ(w.loader->newImage(), nullptr);
  EXPECT_TRUE(w.object->children().empty());
  EXPECT_TRUE(w.Shows(w.hi));
  EXPECT_EQ(w.loader->Code(), PreviewWorld::kHi);
  EXPECT_TRUE(w.loader->loadedImage);
  EXPECT_EQ(w.provider->LiveHandles(PreviewWorld::kLow), 0);
  EXPECT_EQ(w.provider->LiveHandles(PreviewWorld::kHi), 1);
}

TEST(AddressableImageLoaderWithLowResPreview, TheEmptyKeyStandsForTheSmallCover) {
  PreviewWorld w;
  w.ShowPreview();
  w.loader->SetCode("");  // the small cover is shown: nothing to do
  EXPECT_FALSE(w.loader->loadedImage);
  EXPECT_EQ(w.provider->LoadCount(PreviewWorld::kLow), 1);

  w.loader->SetCode(PreviewWorld::kOther);
  EXPECT_TRUE(w.loader->loadedImage);
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.other); }, 10));
  // With a full cover shown, the empty key goes back to the preview key, and Code() then reports
  // that key instead of an empty one.
  w.loader->SetCode("");
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.low); }, 10));
  EXPECT_EQ(w.loader->Code(), PreviewWorld::kLow);
  EXPECT_EQ(w.provider->LiveHandles(PreviewWorld::kOther), 0);
}

TEST(AddressableImageLoaderWithLowResPreview, ASmallCoverSetWhileAFullOneIsShownWaitsForTheTransition) {
  PreviewWorld w;
  w.loader->SetCode(PreviewWorld::kOther);
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.other); }, 10));
  w.loader->SetLowResImage(PreviewWorld::kLow);
  w.world.StepFrames(3);
  EXPECT_TRUE(w.Shows(w.other));
  // Only the key is noted while a full cover is shown; its load is left to the transition.
  EXPECT_EQ(w.provider->LoadCount(PreviewWorld::kLow), 0);
  // The flags follow what was last asked for and not what is drawn: the full cover still shows,
  // yet loadedImage is already false.
  EXPECT_TRUE(w.loader->loadedLowResImage);
  EXPECT_FALSE(w.loader->loadedImage);
}

// Whichever load runs, a newer key wins, nothing older is shown on the way and the older handles go.
TEST(AddressableImageLoaderWithLowResPreview, ANewKeyDuringEitherLoadShowsOnlyTheNewKey) {
  struct Case {
    const char* what;
    bool transition;  // the full cover loads under a transition, or else the small cover loads alone
  };
  for (Case c : {Case{"during the full cover's transition", true}, Case{"during the small cover's load", false}}) {
    SCOPED_TRACE(c.what);
    PreviewWorld w;
    w.loader->SetLowResImage(PreviewWorld::kLow);
    if (c.transition) w.loader->SetImageWithTransition(PreviewWorld::kHi, 0.25f);
    w.world.Step();
    w.loader->SetCode(PreviewWorld::kOther);
    EXPECT_FALSE(AssetStore::Current().Contains(PreviewWorld::kHi));
    // Twelve frames outlast the three-frame load and the 0.25 s fade of two frames, so a late
    // completion of an older key would be caught. Checking before each step includes the state
    // right after SetCode.
    for (int frame = 0; frame < 12; ++frame) {
      EXPECT_FALSE(w.Shows(w.hi));
      EXPECT_FALSE(w.Shows(w.low));
      w.world.Step();
    }
    EXPECT_TRUE(w.Shows(w.other));
    EXPECT_EQ(w.loader->Code(), PreviewWorld::kOther);
    EXPECT_FALSE(w.loader->loading());
    EXPECT_TRUE(w.object->children().empty());
    EXPECT_EQ(w.provider->LiveHandles(PreviewWorld::kLow), 0);
    EXPECT_EQ(w.provider->LiveHandles(PreviewWorld::kHi), 0);
    EXPECT_EQ(w.provider->LiveHandles(PreviewWorld::kOther), 1);
  }
}

TEST(AddressableImageLoaderWithLowResPreview, AFailedFullCoverKeepsTheSmallOneAndSettingItAgainRetries) {
  PreviewWorld w;
  w.ShowPreview();
  w.loader->SetImageWithTransition(PreviewWorld::kBad, 0.25f);
  ASSERT_TRUE(w.world.StepUntil([&] { return !w.loader->loading(); }, 20));
  // After the failure the object goes back to the preview, and Code() names it, so that setting
  // the failed key again counts as a new request.
  EXPECT_TRUE(w.Shows(w.low));
  EXPECT_EQ(w.loader->Code(), PreviewWorld::kLow);
  EXPECT_TRUE(w.object->children().empty());

  w.loader->SetCode(PreviewWorld::kBad);
  EXPECT_EQ(w.provider->LoadCount(PreviewWorld::kBad), 2);
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.low); }, 10));
  // One handle, although the preview has been put back twice: each return must replace the former
  // handle.
  EXPECT_EQ(w.provider->LiveHandles(PreviewWorld::kLow), 1);

  w.provider->Add(PreviewWorld::kBad, w.other);  // the content has arrived by now
  w.loader->SetCode(PreviewWorld::kBad);
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.other); }, 10));
}

TEST(AddressableImageLoaderWithLowResPreview, ATransitionAskedForDuringAnotherIsIgnored) {
  PreviewWorld w;
  w.ShowPreview();
  w.loader->SetImageWithTransition(PreviewWorld::kHi, 0.25f);
  w.world.Step();
  engine::GameObject* copy = &w.loader->newImage()->gameObject();
  // A fade of 10 s would need eighty frames, so ending within eight below shows that this request
  // was dropped whole.
  w.loader->SetImageWithTransition(PreviewWorld::kOther, 10.0f);
  // Compared while the first copy still exists; the pointer dangles once the transition has ended.
  EXPECT_EQ(&w.loader->newImage()->gameObject(), copy);
  EXPECT_EQ(w.object->children().size(), 1u);
  // Three frames of load and two of the first transition's own fade.
  ASSERT_TRUE(w.world.StepUntil([&] { return !w.loader->loading(); }, 8));
  EXPECT_TRUE(w.Shows(w.hi));
  EXPECT_EQ(w.provider->LoadCount(PreviewWorld::kOther), 0);
  EXPECT_TRUE(w.object->children().empty());
}

TEST(AddressableImageLoaderWithLowResPreview, DisablingMidTransitionDropsTheCopyAndEveryHandle) {
  PreviewWorld w;
  w.ShowPreview();
  w.loader->SetImageWithTransition(PreviewWorld::kHi, 0.5f);
  w.world.Step();
  // One frame into the transition both the preview and the three-frame load can hold handles;
  // disabling has to release them along with the copy.
  w.object->SetActive(false);
  w.world.StepFrames(6);
  EXPECT_EQ(w.Live(), 0);
  EXPECT_TRUE(w.object->children().empty());
  EXPECT_FALSE(w.loader->loading());
  EXPECT_FALSE(w.loader->loadedImage);
  EXPECT_FALSE(w.loader->loadedLowResImage);
  // The preview key is forgotten as well, which is why it is set again before the next transition
  // below.
  EXPECT_TRUE(w.loader->lowResImageCode().empty());
  EXPECT_EQ(w.renderer->sprite(), nullptr);

  // Enabling shows the full cover asked for, without a transition; a new one can run afterwards.
  w.object->SetActive(true);
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.hi); }, 10));
  EXPECT_TRUE(w.object->children().empty());
  w.loader->SetLowResImage(PreviewWorld::kLow);
  w.loader->SetImageWithTransition(PreviewWorld::kOther, 0.125f);
  EXPECT_EQ(w.object->children().size(), 1u);
  ASSERT_TRUE(w.world.StepUntil([&] { return !w.loader->loading(); }, 10));
  EXPECT_TRUE(w.Shows(w.other));
  EXPECT_EQ(w.Live(), 1);
}

TEST(AddressableImageLoaderWithLowResPreview, ATransitionOnAnInactiveObjectShowsTheKeyOnEnabling) {
  PreviewWorld w;
  w.object->SetActive(false);
  w.loader->SetImageWithTransition(PreviewWorld::kHi, 0.5f);
  w.world.Step();
  // Nothing loads while the object is inactive: the key is only remembered, and enabling loads it
  // without a copy, since the transition is not made up for.
  EXPECT_EQ(w.provider->LoadCount(PreviewWorld::kHi), 0);
  w.object->SetActive(true);
  ASSERT_TRUE(w.world.StepUntil([&] { return w.Shows(w.hi); }, 10));
  EXPECT_TRUE(w.object->children().empty());
}

TEST(AddressableImageLoaderWithLowResPreview, OnAUiImageTheCopyCoversTheRectangleWithoutTakingHits) {
  PreviewWorld w;
  // Built inactive so that the image exists, with its colour and aspect setting, before the loader
  // becomes active.
  engine::GameObject& o = w.world.Create("ui", nullptr, false);
  auto& rect = engine::RectTransform::Of(o);
  // The pivot is off centre: a copy placed as if by a centred pivot would be off by half the size,
  // 150 across and 100 down, and the corner comparison would catch it.
  rect.SetPivot({0, 1});
  rect.SetSizeDelta({300, 200});
  auto& image = o.AddComponent<engine::Image>();
  image.SetColor({0.5f, 0.5f, 0.5f, 0.5f});
  image.SetPreserveAspect(true);
  auto& loader = o.AddComponent<Loader>();
  o.SetActive(true);
  loader.SetLowResImage(PreviewWorld::kLow);
  loader.SetImageWithTransition(PreviewWorld::kHi, 0.25f);
  ASSERT_NE(loader.newImage(), nullptr);
  auto* copyImage = loader.newImage()->GetComponent<engine::Image>();
  ASSERT_NE(copyImage, nullptr);
  EXPECT_FALSE(copyImage->enabled());  // no plain rectangle before the small cover is there
  // The preview takes one frame to load and the full cover three, so after two frames the copy is
  // showing and the transition is still running.
  w.world.StepFrames(2);
  EXPECT_TRUE(copyImage->enabled());
  EXPECT_EQ(copyImage->sprite(), w.low);
  EXPECT_FALSE(copyImage->raycastTarget());
  EXPECT_TRUE(copyImage->preserveAspect());
  // The tint is taken over but the alpha is not: the copy is opaque although the image itself has
  // an alpha of 0.5.
  EXPECT_EQ(copyImage->color(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  auto corners = copyImage->rectTransform()->WorldCorners();
  auto expected = rect.WorldCorners();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(corners[i].x, expected[i].x);
    EXPECT_FLOAT_EQ(corners[i].y, expected[i].y);
  }
  ASSERT_TRUE(w.world.StepUntil([&] { return !loader.loading(); }, 10));
  EXPECT_EQ(image.sprite(), w.hi);
}

}  // namespace
}  // namespace qylvane
