// The card view on scripted loads: only the newest background applies, a high-resolution background
// applies only while the background key is still its own and then drops the low-resolution handle,
// every handle goes back when the view goes; and the shadow view on the gyroscope service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/card/card_templates.h"
#include "cards/card/ds_qylcard_control.h"
#include "cards/card/gyro_service.h"
#include "cards/card/qylcard_control.h"
#include "core/app/game_clock.h"
#include "engine/assets/asset_system.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/scripted_gyroscope.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

using engine::testing::FakeAssetProvider;
using engine::testing::FakeAssetScript;

std::shared_ptr<engine::Sprite> Picture(const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  return sprite;
}

// Pictures come from a fake provider that counts loads and live handles, so the tests can check
// both what is shown and what was given back.
struct CardView : ::testing::Test {
  engine::testing::TestWorld world;
  std::shared_ptr<FakeAssetProvider> assets = std::make_shared<FakeAssetProvider>();

  CardView() {
    world.runtime().Get<engine::AssetSystem>().SetProvider(assets);
    CardTemplates::Register();
    for (const char* key : {"layout.dusk", "layout.aurora", "layout.dusk.HiRes", "A", "B", "B.HiRes"})
      assets->Add(key, Picture(key));
    // The delay keeps this load pending long enough for a test to change the background under it.
    assets->Add("A.HiRes", Picture("A.HiRes"), FakeAssetScript().Delayed(4));
  }
  template <class View = QylcardControl>
  View& Make(const char* key) {
    engine::GameObject* card = engine::Instantiate(key);
    EXPECT_TRUE(card);
    world.Step();
    return *card->GetComponent<View>();
  }
  // A view whose background image holds no sprite yields a marker text, so a failed comparison
  // prints something readable instead of dereferencing null.
  static std::string Shown(const QylcardControl& view) {
    const auto& sprite = view.backgroundImage->sprite();
    return sprite ? sprite->name : "<template's>";
  }
};

TEST_F(CardView, OnlyTheNewestBackgroundApplies) {
  QylcardControl& view = Make("qylcard.dusk");
  // Adding A again with a delay makes the older request finish after B's. Six frames outlast both
  // loads, so a late A would have had its chance to overwrite B.
  assets->Add("A", Picture("A"), FakeAssetScript().Delayed(3));
  view.SetBG("A");
  view.SetBG("B");
  world.StepFrames(6);
  EXPECT_EQ(Shown(view), "B");
  EXPECT_EQ(view.backgroundImageFade->alpha(), 1);
  // The overtaken load must also give up its handle, or each quick change of background would keep
  // a picture in memory.
  EXPECT_EQ(assets->LiveHandles("A"), 0);
}

TEST_F(CardView, AStaleHighResolutionBackgroundIsNotApplied) {
  QylcardControl& view = Make("qylcard.dusk");
  view.SetBG("A");
  world.StepFrames(2);
  // This starts the high-resolution loads of both the layout and A. The next line changes the
  // background key while A.HiRes is still on its way.
  view.LoadHiResImage();
  view.SetBG("B");
  world.StepFrames(8);
  EXPECT_EQ(Shown(view), "B") << "A's high-resolution picture came after the background changed";
  // The layout's picture does not depend on the background key, so it is applied although the
  // background's is discarded.
  EXPECT_EQ(view.layoutImage->sprite()->name, "layout.dusk.HiRes");

  // A second call is needed for B, since the first one asked for the high-resolution picture of A.
  view.LoadHiResImage();
  world.StepFrames(4);
  EXPECT_EQ(Shown(view), "B.HiRes");
  EXPECT_EQ(assets->LiveHandles("B"), 0) << "the low-resolution background is dropped";

  engine::Destroy(&view.gameObject());
  // Destruction takes effect in the next frame, so the handles can only be counted after this
  // step.
  world.Step();
  for (const char* key : {"A", "A.HiRes", "B", "B.HiRes", "layout.dusk.HiRes"})
    EXPECT_EQ(assets->LiveHandles(key), 0) << key;
}

TEST_F(CardView, AViewWithNothingToSwapEndsItsHighResolutionLoadAtOnceAndNamesShowUpToTheirHash) {
  QylcardControl& placeholder = Make("qylcard.StaticPlaceholder");
  EXPECT_FALSE(placeholder.LoadHiResImage().IsRunning());
  OwnQylcardInfo card;
  card.qylcard.layoutId = "layout.StaticPlaceholder";
  // The name is cut at the first '#': "Ivo#12" shows "Ivo", "#12" shows nothing and a name without
  // '#' is shown whole.
  for (const auto& [name, shown] :
       {std::pair{"004#", "004"}, std::pair{"Ivo#12", "Ivo"}, std::pair{"#12", ""}, std::pair{"Mara", "Mara"}}) {
    card.userName = name;
    // withoutBG: none to wait for, and the template's background stays.
    EXPECT_FALSE(placeholder.ToOwnedCard(card, false, true).has_value());
    EXPECT_EQ(placeholder.usernameText->text(), shown);
  }
  card.qylcard.backgroundId = "../A";
  // The background is asked for this time, yet no load comes back: the id is rejected before it
  // reaches the provider, as the load count of 0 confirms.
  EXPECT_FALSE(placeholder.ToOwnedCard(card, false, false).has_value()) << "an unsafe id is never looked up";
  EXPECT_EQ(assets->LoadCount("../A"), 0);
}

TEST_F(CardView, TheShadowFollowsTheGyroscopeWhileOnAndEasesBackToTheMiddleWhileOff) {
  auto gyro = engine::testing::ScriptedGyroscope::Install();
  world.Create("Gyro").AddComponent<GyroService>();
  // A fixed 1/64 s game-clock delta makes the easing the same on each run.
  GameClock::Current().SetDeltaTime(1.0f / 64);
  DSQylcardControl& view = Make<DSQylcardControl>("qylcard.aurora");
  ASSERT_TRUE(view.shadowAnimation);
  EXPECT_FLOAT_EQ(view.ShadowPosition(), 0.5f);

  // Held still with the effect on: back to the middle, snapping once within 0.01.
  view.SetShadow(0.9f, true);
  view.EnableSpecialEffect();
  // Half a second is too short to arrive, so the value must lie strictly between start and middle;
  // this tells easing from a jump.
  world.StepFor(0.5);
  EXPECT_LT(view.ShadowPosition(), 0.9f);
  EXPECT_GT(view.ShadowPosition(), 0.5f);
  world.StepFor(4);
  EXPECT_NEAR(view.ShadowPosition(), 0.5f, 1e-4);
  // Exact equality is meant here: easing alone would only come close, and the snap removes the
  // last difference.
  EXPECT_EQ(view.ShadowPosition(), view.preferredProgress()) << "snapped onto the wanted position";

  // Turning the phone moves the wanted position; the shown one follows.
  gyro->SetRotationRate({0, 4, 0});
  world.StepFor(0.5);
  EXPECT_GT(GyroService::Delta(), 0);
  EXPECT_GT(view.ShadowPosition(), 0.6f);

  // Off: it eases to the middle.
  gyro->SetRotationRate({});
  // The rate goes back to zero as well, so the phone is at rest while the shadow returns.
  view.DisableSpecialEffect();
  world.StepFor(2);
  EXPECT_NEAR(view.ShadowPosition(), 0.5f, 1e-4);

  // A second service destroys itself; the first serves on.
  GyroService* first = GyroService::instance();
  engine::GameObject& second = world.Create("Gyro2");
  second.AddComponent<GyroService>();
  // The reference tests false once its object is destroyed, so it can be checked after the step
  // without touching a dead object.
  const engine::Ref<engine::GameObject> secondRef(&second);
  world.Step();
  EXPECT_EQ(GyroService::instance(), first);
  EXPECT_FALSE(secondRef);
}

TEST_F(CardView, ASyncCopiesAnotherShadowAndLeavesItWhereItIsForAPlainView) {
  DSQylcardControl& a = Make<DSQylcardControl>("qylcard.aurora");
  DSQylcardControl& b = Make<DSQylcardControl>("qylcard.aurora");
  QylcardControl& plain = Make("qylcard.dusk");
  int synced = 0;
  b.onSyncSpecialEffect.AddListener([&] { ++synced; });
  a.SetShadow(0.8f, true);
  // A sync takes both the shown and the wanted position; with only the first, b would start to
  // ease away from 0.8 again.
  b.SyncSpecialEffect(&a);
  EXPECT_FLOAT_EQ(b.ShadowPosition(), 0.8f);
  EXPECT_FLOAT_EQ(b.preferredProgress(), 0.8f);
  b.SyncSpecialEffect(&plain);
  // The event fires and the last synced view is recorded for a plain view too, even though it has
  // no shadow position to copy.
  EXPECT_EQ(synced, 2);
  EXPECT_FLOAT_EQ(b.ShadowPosition(), 0.8f);
  EXPECT_EQ(b.lastQylcardToSync.Get(), &plain);
}

}  // namespace
}  // namespace qylvane
