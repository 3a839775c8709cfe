/*
 * Checks a scripted asset provider whose loads and callbacks are delivered through the main-thread
 * queue of the runtime. Tests register an asset or a failure with a script, ask for a handle, then
 * drain the queue and read the handle. A delay is counted either in drains or in calls to the
 * provider's Step, and even a stepped load needs a final drain. The provider also records loads,
 * releases and cache clears, which the tests compare with what they did. The last test builds its
 * own runtime and provider to watch what their destruction frees.
 */
#include "engine/testing/fake_asset_provider.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/assets/text_asset.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite.h"

namespace {

using engine::AssetHandle;
using engine::AsyncStatus;
using engine::TextAsset;
using engine::testing::FakeAssetProvider;
using Script = engine::testing::FakeAssetScript;
using Event = engine::testing::FakeAssetEvent;
using Kind = engine::testing::FakeAssetEvent::Kind;

class FakeAssetProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Expected errors stay out of the test output, while the sink still captures them for tests
    // that check the text.
    runtime.log().SetStderr(false);
    runtime.log().AddSink(log);
  }
  std::shared_ptr<TextAsset> Text(std::string bytes) { return std::make_shared<TextAsset>(TextAsset{"t", bytes}); }
  // One call is one turn of the queue, the unit in which Delayed counts by default.
  void Drain() { runtime.mainThread().Drain(); }

  // Declared before the provider, so the runtime is built first and destroyed last.
  engine::Runtime runtime;
  std::shared_ptr<engine::CapturingLogSink> log = std::make_shared<engine::CapturingLogSink>();
  FakeAssetProvider assets;
};

TEST_F(FakeAssetProviderTest, ALoadDelayedByDrainsFinishesAfterThatManyDrainsAndReportsProgress) {
  auto chart = Text("chart");
  // A delay of 2 means two drains that leave the load pending, and the third one finishes it.
  assets.Add("chart", chart, Script().Delayed(2));
  int calls = 0;
  auto handle = assets.LoadAsset<TextAsset>("chart");
  handle.Completed([&](const AssetHandle<TextAsset>&) { ++calls; });
  EXPECT_EQ(handle.PercentComplete(), 0.0f);

  std::vector<float> progress;
  for (int drain = 0; drain < 2; ++drain) {
    Drain();
    EXPECT_FALSE(handle.IsDone());
    progress.push_back(handle.PercentComplete());
  }
  EXPECT_EQ(calls, 0);
  // Only the rising order below 1 is checked, so the exact fractions are free to change.
  EXPECT_LT(progress[0], progress[1]);
  EXPECT_LT(progress[1], 1.0f);
  Drain();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(handle.Status(), AsyncStatus::Succeeded);
  // Compares pointers: the handle gives out the registered object itself, not a copy.
  EXPECT_EQ(handle.Result(), chart);
  EXPECT_EQ(handle.PercentComplete(), 1.0f);
  EXPECT_EQ(assets.PendingLoads(), 0u);
}

TEST_F(FakeAssetProviderTest, ALoadDelayedBySteppingWaitsForStepsAndThenForTheNextDrain) {
  assets.Add("chart", Text("chart"), Script().Delayed(2, FakeAssetProvider::DelayUnit::Steps));
  auto handle = assets.LoadAsset<TextAsset>("chart");
  // Drains do not count towards a delay in steps, however many there are.
  for (int i = 0; i < 5; ++i) Drain();
  EXPECT_FALSE(handle.IsDone());
  assets.Step();
  // One of two steps has been made, so this drain has nothing to deliver yet.
  Drain();
  EXPECT_FALSE(handle.IsDone());
  assets.Step();
  EXPECT_FALSE(handle.IsDone());  // due, but results only arrive through the queue
  Drain();
  EXPECT_EQ(handle.Status(), AsyncStatus::Succeeded);
}

TEST_F(FakeAssetProviderTest, ScriptedAndUnscriptedFailuresFailWithTheirText) {
  assets.AddFailure("broken", Script().Failing("disk on fire"));
  auto broken = assets.LoadAsset<TextAsset>("broken");
  auto unknown = assets.LoadAsset<TextAsset>("unknown");
  assets.Add("sprite", std::make_shared<engine::Sprite>());
  // The key exists but holds a Sprite. The load fails with a null result, so a caller never gets
  // an asset of another type.
  auto wrongType = assets.LoadAsset<TextAsset>("sprite");
  Drain();
  EXPECT_EQ(broken.Status(), AsyncStatus::Failed);
  EXPECT_EQ(broken.Error(), "disk on fire");
  EXPECT_EQ(broken.Result(), nullptr);
  EXPECT_EQ(unknown.Status(), AsyncStatus::Failed);
  // A key that was never added fails too, and its message must name the key in backticks.
  EXPECT_NE(unknown.Error().find("`unknown`"), std::string::npos);
  EXPECT_EQ(wrongType.Status(), AsyncStatus::Failed);
  EXPECT_EQ(wrongType.Result(), nullptr);
}

TEST_F(FakeAssetProviderTest, AnAlreadyCompleteLoadIsDoneAtOnceButItsCallbackStillWaitsForTheQueue) {
  auto chart = Text("chart");
  // With this script the handle is done when LoadAsset returns, for a success as well as for a
  // failure, without a drain.
  assets.Add("chart", chart, Script().CompleteAtOnce());
  assets.AddFailure("broken", Script().CompleteAtOnce());
  int calls = 0;
  auto handle = assets.LoadAsset<TextAsset>("chart");
  auto broken = assets.LoadAsset<TextAsset>("broken");
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(handle.Result(), chart);
  EXPECT_EQ(broken.Status(), AsyncStatus::Failed);
  // Adding a callback to a finished handle queues it and does not call it in place. Code that
  // relies on statements after Completed running first therefore works the same for instant and
  // delayed loads.
  handle.Completed([&](const AssetHandle<TextAsset>& done) {
    ++calls;
    EXPECT_EQ(done.Result(), chart);
  });
  broken.Completed([&](const AssetHandle<TextAsset>&) { ++calls; });
  EXPECT_EQ(calls, 0);
  Drain();
  EXPECT_EQ(calls, 2);
}

TEST_F(FakeAssetProviderTest, TheLogKeepsLoadsReleasesAndCacheClearsInOrder) {
  assets.Add("chart", Text("chart"));
  auto first = assets.LoadAsset<TextAsset>("chart");
  auto second = assets.LoadAsset<TextAsset>("chart");
  Drain();
  // Each load of a key counts as its own live handle, even though both give the same asset.
  EXPECT_EQ(assets.LiveHandles("chart"), 2);
  first.Release();
  first.Release();  // counted once
  // The clear is recorded when it is asked for, not when its handle completes. That puts it
  // between the two releases in the log although the drain comes after both.
  auto clear = assets.ClearDependencyCache("chart");
  second.Release();
  Drain();
  EXPECT_EQ(clear.Status(), AsyncStatus::Succeeded);
  EXPECT_EQ(assets.LoadCount("chart"), 2);
  EXPECT_EQ(assets.ReleaseCount("chart"), 2);
  EXPECT_EQ(assets.LiveHandles("chart"), 0);
  EXPECT_EQ(assets.cacheClears(), std::vector<std::string>{"chart"});
  // Five events come from six calls, as the repeated release of the first handle leaves no entry.
  EXPECT_EQ(assets.events(), (std::vector<Event>{{Kind::Load, "chart"},
                                                 {Kind::Load, "chart"},
                                                 {Kind::Release, "chart"},
                                                 {Kind::ClearCache, "chart"},
                                                 {Kind::Release, "chart"}}));
}

TEST_F(FakeAssetProviderTest, AHandleReleasedWhileLoadingLeavesANewerLoadOfTheSameKeyAlone) {
  auto chart = Text("chart");
  assets.Add("chart", chart, Script().Delayed(1));
  bool oldCalled = false;
  auto old = assets.LoadAsset<TextAsset>("chart");
  old.Completed([&](const AssetHandle<TextAsset>&) { oldCalled = true; });
  // Released while still pending, so its callback is dropped and its result stays null. The newer
  // handle shares only the key: 2 loads less 1 release leave 1 live handle.
  old.Release();
  auto fresh = assets.LoadAsset<TextAsset>("chart");
  // A delay of 1 needs two drains, one that waits and one that delivers.
  Drain();
  Drain();
  EXPECT_FALSE(oldCalled);
  EXPECT_EQ(old.Result(), nullptr);
  EXPECT_EQ(fresh.Result(), chart);
  EXPECT_EQ(assets.ReleaseCount("chart"), 1);
  EXPECT_EQ(assets.LiveHandles("chart"), 1);
}

TEST_F(FakeAssetProviderTest, ADestroyedAssetReadsNullFromEveryLiveHandle) {
  assets.Add("disc", std::make_shared<engine::Sprite>());
  auto handle = assets.LoadAsset<engine::Sprite>("disc");
  Drain();
  ASSERT_NE(handle.Result(), nullptr);
  // Destroying the asset leaves the handle done and succeeded, and only its result turns null.
  // Code that uses an asset later has to check the result, not just the status.
  assets.DestroyAsset("disc");
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(handle.Status(), AsyncStatus::Succeeded);
  EXPECT_EQ(handle.Result(), nullptr);
}

TEST_F(FakeAssetProviderTest, DownloadSizesAreScriptedPerNameAndDefaultToNothingDue) {
  assets.SetDownloadSize("predownload", 524288);
  assets.FailDownloadSize("predownload_en");
  auto sized = assets.GetDownloadSize("predownload");
  auto failing = assets.GetDownloadSize("predownload_en");
  // Nothing was scripted for "clip", so it succeeds with 0 bytes to download. Sizes are set by
  // name and need no asset added under it.
  auto cached = assets.GetDownloadSize("clip");
  EXPECT_FALSE(sized.IsDone());
  Drain();
  EXPECT_EQ(sized.Result(), 524288);
  EXPECT_EQ(failing.Status(), AsyncStatus::Failed);
  EXPECT_EQ(cached.Status(), AsyncStatus::Succeeded);
  EXPECT_EQ(cached.Result(), 0);
}

TEST_F(FakeAssetProviderTest, AThrowingCallbackIsLoggedAndTheNextCallbackStillRuns) {
  assets.Add("chart", Text("chart"));
  bool second = false;
  auto handle = assets.LoadAsset<TextAsset>("chart");
  // Registered before the callback that sets the flag, so the exception has to be caught per
  // callback for the next one to run in the same drain.
  handle.Completed([](const AssetHandle<TextAsset>&) { throw std::runtime_error("boom"); });
  handle.Completed([&](const AssetHandle<TextAsset>&) { second = true; });
  Drain();
  EXPECT_TRUE(second);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Exception in completion callback of `chart`: boom"));
}

TEST_F(FakeAssetProviderTest, TheInternalIdHookIsAppliedWhenInstalled) {
  // Without a hook the id comes back unchanged.
  EXPECT_EQ(assets.TransformInternalId("http://cdn/default/a"), "http://cdn/default/a");
  assets.SetInternalIdTransform([](const std::string& id) { return id + "?v=2"; });
  EXPECT_EQ(assets.TransformInternalId("http://cdn/default/a"), "http://cdn/default/a?v=2");
}

}  // namespace

namespace {

// A callback that holds its own handle must not keep anything alive once an unfinished load is gone.
TEST(AssetHandleLifetime, CallbacksOfLoadsThatNeverFinishAreFreedWithTheRuntimeAndTheProvider) {
  // The token stands in for whatever a callback captures: the weak pointer expires only when the
  // last copy of the callback is gone.
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watched = token;
  {
    engine::Runtime runtime;
    FakeAssetProvider assets;
    assets.Add("queued", std::make_shared<TextAsset>(), Script().Delayed(3));
    assets.Add("stepped", std::make_shared<TextAsset>(), Script().Delayed(3, FakeAssetProvider::DelayUnit::Steps));
    for (const char* key : {"queued", "stepped"}) {
      auto handle = assets.LoadAsset<TextAsset>(key);
      // The callback holds a copy of the handle it is registered on. If the handle's state owns
      // the callback, the two keep each other alive until something breaks the cycle.
      handle.Completed([handle, token](const AssetHandle<TextAsset>&) { handle.Release(); });
    }
    // Leaves both loads unfinished: "queued" still has drains to wait for, and "stepped" never
    // gets a step. The end of the scope then destroys the provider first and the runtime second.
    runtime.mainThread().Drain();
  }
  // Drops the test's own reference, so that only a leaked callback could still hold the token.
  token.reset();
  EXPECT_TRUE(watched.expired());
}

}  // namespace
