/*
 * Checks that a coroutine waiting on an asset handle resumes whether its load succeeds or fails.
 * The routine runs on a behaviour in a test world, which is stepped until the routine writes its
 * frame number.
 */
#include <gtest/gtest.h>

#include "core/assets/asset_store.h"
#include "engine/core/behaviour.h"
#include "engine/render/sprite.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

struct Host : engine::Behaviour {};

// The handle is taken by value, so the coroutine keeps it alive while suspended; doneAt points at
// a local that must outlive the wait.
engine::Routine WaitFor(std::shared_ptr<AssetStore::AssetRef<engine::Sprite>> ref, int64_t* doneAt) {
  co_await ref->WaitForPrepare();
  *doneAt = engine::Time::Current().frameCount();
}

TEST(AssetStoreWait, ARoutineWaitingForPrepareResumesOnceTheLoadSucceedsOrFails) {
  for (bool fail : {false, true}) {
    engine::testing::TestWorld world;
    auto provider = std::make_shared<engine::testing::FakeAssetProvider>();
    engine::testing::FakeAssetScript script = engine::testing::FakeAssetScript().Delayed(3);
    if (fail) script = script.Failing("gone");
    provider->Add("bg", std::make_shared<engine::Sprite>(), script);
    engine::Runtime::Current().Get<engine::AssetSystem>().SetProvider(provider);

    auto ref = AssetStore::Current().Get<engine::Sprite>("bg");
    auto& host = world.Create("host").AddComponent<Host>();
    // Frame counts are not negative, so -1 means still waiting.
    int64_t doneAt = -1;
    host.StartRoutine(WaitFor(ref, &doneAt), "wait");
    EXPECT_EQ(doneAt, -1);
    ASSERT_TRUE(world.StepUntil([&] { return doneAt >= 0; }, 20)) << (fail ? "failing" : "succeeding");
    EXPECT_EQ(ref->IsFailed(), fail);
    EXPECT_EQ(ref->Obj() != nullptr, !fail);
    ref->Release();
  }
}

}  // namespace
}  // namespace qylvane
