/*
 * Runs the asset store against a scripted fake provider and checks sharing, release, failure and
 * crash recovery of keyed handles. A test registers assets or failures under keys, asks the store
 * for handles, and calls Drain to let pending loads and callbacks move on. The provider counts
 * loads, live handles and cache clears, so the tests can see what the store asked of it. The
 * loading lock lives in the save data, so it outlasts a Restart and tells the next run that a load
 * was cut off. After a Restart the provider has to be installed again before the next Get.
 */
#include "core/assets/asset_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/assets/text_asset.h"
#include "engine/core/frame_loop.h"
#include "engine/render/sprite.h"
#include "engine/testing/fake_asset_provider.h"
#include "tests/core/save/store_fixture.h"

namespace qylvane {
namespace {

using engine::Sprite;
using engine::TextAsset;
using Script = engine::testing::FakeAssetScript;
using Kind = engine::testing::FakeAssetEvent::Kind;

class AssetStoreTest : public testing::StoreFixture {
 protected:
  // The provider is installed after the base set-up, and the tests that call Restart repeat this
  // line before they ask for a handle.
  void SetUp() override {
    StoreFixture::SetUp();
    engine::Runtime::Current().Get<engine::AssetSystem>().SetProvider(provider);
  }
  AssetStore& Store() { return AssetStore::Current(); }
  // Asks the save data rather than the store, so it also sees a lock left by an earlier run before
  // this run has made a handle for the key.
  bool LockHeld(const std::string& key) {
    return SaveManagement::Current().HasKey(SaveManagement::AssetLoadingLockKey(key));
  }
  // The sprite is named after its key, so a test can tell which asset a handle really loaded.
  // Adding a key again replaces its script for loads started later; a load already running keeps
  // its own delay.
  std::shared_ptr<Sprite> AddSprite(const std::string& key, Script script = {}) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = key;
    provider->Add(key, sprite, script);
    return sprite;
  }

  // The test shares ownership, so the same provider and its counts carry on when it is installed
  // again after a Restart.
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
};

TEST_F(AssetStoreTest, HoldersOfOneKeyShareOneHandleAndTheLastReleaseFreesIt) {
  auto sprite = AddSprite("banner");
  auto first = Store().Get<Sprite>("banner");
  auto second = Store().Get<Sprite>("banner");
  EXPECT_EQ(first, second);
  // Two Gets count as two holders although they return one handle, so it takes two Releases to
  // free the key.
  EXPECT_EQ(first->RefCount(), 2);
  Drain();
  EXPECT_EQ(first->Obj(), sprite);

  first->Release();
  EXPECT_EQ(second->Obj(), sprite);
  EXPECT_TRUE(Store().Contains("banner"));
  EXPECT_EQ(provider->ReleaseCount("banner"), 0);

  second->Release();
  EXPECT_FALSE(Store().Contains("banner"));
  EXPECT_EQ(provider->ReleaseCount("banner"), 1);
  // The test's pointer outlives the registration, but a freed handle no longer gives out its
  // object.
  EXPECT_EQ(second->Obj(), nullptr);

  auto third = Store().Get<Sprite>("banner");
  // The old pointers are still held here, so a different address proves that a new handle was
  // made.
  EXPECT_NE(third, first);
  EXPECT_EQ(provider->LoadCount("banner"), 2);
  Drain();
  EXPECT_EQ(third->Obj(), sprite);
}

TEST_F(AssetStoreTest, AKeyReleasedWhileLoadingIsFreeAtOnceAndItsLateLoadLeavesTheNewerHandleAlone) {
  // The delay keeps the first load running while its key is released and asked for again.
  AddSprite("cover", Script().Delayed(2));
  auto early = Store().Get<Sprite>("cover");
  early->Release();
  // Releasing a handle that is still loading leaves the count at -1, while ReleaseAll on a loaded
  // one leaves 0.
  EXPECT_EQ(early->RefCount(), -1);
  EXPECT_FALSE(Store().Contains("cover"));

  auto newer = Store().Get<Sprite>("cover");
  EXPECT_NE(newer, early);
  // The lock on the key is the running load's, not one left by an earlier run: nothing is cleared.
  EXPECT_TRUE(provider->cacheClears().empty());
  // The new handle starts a load of its own and does not join the one still running for the early
  // handle.
  EXPECT_EQ(provider->LoadCount("cover"), 2);
  // A second release of the early handle must not remove the newer one's registration.
  early->Release();
  EXPECT_TRUE(Store().Contains("cover"));

  // Five drains outlast both loads, which run side by side with a delay of 2.
  for (int i = 0; i < 5; ++i) Drain();
  EXPECT_EQ(provider->LoadCount("cover"), 2);
  // The early handle still ends as done, so a wait on it would not hang, but it never receives the
  // object.
  EXPECT_TRUE(early->IsDone());
  EXPECT_EQ(early->Obj(), nullptr);
  EXPECT_EQ(provider->LiveHandles("cover"), 1);  // the early load's handle was given back
  EXPECT_TRUE(Store().Contains("cover"));
  EXPECT_NE(newer->Obj(), nullptr);
  EXPECT_EQ(Store().Get<Sprite>("cover"), newer);
  EXPECT_FALSE(LockHeld("cover"));
}

TEST_F(AssetStoreTest, AFailedLoadEndsEveryWaitLeavesTheStoreClearsTheCacheAndReloadsNextTime) {
  provider->AddFailure("chart", Script().Delayed(1));
  auto first = Store().Get<TextAsset>("chart");
  auto second = Store().Get<TextAsset>("chart");
  int woken = 0;
  // Both variables point to one handle, so this puts two callbacks on it, and each has to run
  // once.
  first->OnPrepared([&] { ++woken; });
  second->OnPrepared([&] { ++woken; });
  EXPECT_FALSE(first->IsReadyOrFailed());
  // Two drains serve a delay of 1: these tests allow a load with Delayed(n) n + 1 drains to
  // finish.
  Drain();
  Drain();

  EXPECT_EQ(woken, 2);
  EXPECT_TRUE(first->IsReadyOrFailed());
  EXPECT_TRUE(first->IsFailed());
  EXPECT_EQ(first->LoadProgress(), 0.0f);
  EXPECT_FALSE(Store().Contains("chart"));
  // A failure clears the cache for its own key, and does so once although the handle had two
  // holders.
  EXPECT_EQ(provider->cacheClears(), std::vector<std::string>{"chart"});
  EXPECT_FALSE(LockHeld("chart"));
  EXPECT_EQ(provider->LiveHandles("chart"), 0);
  first->Release();  // a failed handle has left the store already: nothing happens
  EXPECT_EQ(log->Count(engine::LogLevel::Warning), 0u);

  // The working asset takes the place of the failure, so the next Get shows that the earlier
  // failure was not remembered.
  provider->Add("chart", std::make_shared<TextAsset>(TextAsset{"chart", "{}"}));
  auto again = Store().Get<TextAsset>("chart");
  Drain();
  EXPECT_EQ(provider->LoadCount("chart"), 2);
  ASSERT_NE(again->Obj(), nullptr);
  EXPECT_EQ(again->Obj()->bytes, "{}");
}

TEST_F(AssetStoreTest, ALoadThatFailsTheMomentItStartsIsNeverLeftRegistered) {
  // The load ends inside Get itself, before the caller has the handle. The caller still gets a
  // usable handle that reports the failure.
  provider->AddFailure("gone", Script().CompleteAtOnce());
  auto ref = Store().Get<Sprite>("gone");
  EXPECT_TRUE(ref->IsFailed());
  EXPECT_FALSE(Store().Contains("gone"));
  EXPECT_FALSE(LockHeld("gone"));
  bool woken = false;
  // Even on a handle that has already failed the callback waits for a drain, so the caller can
  // finish its own work before it runs.
  ref->OnPrepared([&] { woken = true; });
  EXPECT_FALSE(woken);  // never inside the call
  Drain();
  EXPECT_TRUE(woken);
}

TEST_F(AssetStoreTest, TheLoadingLockIsHeldWhileLoadingAndAStaleOneClearsTheCacheFirst) {
  AddSprite("fresh");
  auto fresh = Store().Get<Sprite>("fresh");
  EXPECT_TRUE(LockHeld("fresh"));
  Drain();
  EXPECT_FALSE(LockHeld("fresh"));
  EXPECT_TRUE(provider->cacheClears().empty());

  // The process ended during a download of "stage" in an earlier run.
  SaveManagement::Current().SaveBool(SaveManagement::AssetLoadingLockKey("stage"), true);
  Restart();
  engine::Runtime::Current().Get<engine::AssetSystem>().SetProvider(provider);
  AddSprite("stage");
  auto stage = Store().Get<Sprite>("stage");
  EXPECT_EQ(provider->cacheClears(), std::vector<std::string>{"stage"});
  EXPECT_EQ(provider->LoadCount("stage"), 0);  // the load waits for the clear
  EXPECT_TRUE(LockHeld("stage"));
  Drain();
  EXPECT_EQ(provider->LoadCount("stage"), 1);
  // The first drain finished the clear and started the load; this second one completes the load.
  Drain();
  EXPECT_NE(stage->Obj(), nullptr);
  EXPECT_FALSE(LockHeld("stage"));
}

TEST_F(AssetStoreTest, OverlappingLoadsOfOneKeyEachHoldTheLoadingLockUntilTheyComplete) {
  struct Case {
    const char* label;
    int earlyDrains, newerDrains;
  };
  for (const Case& c : {Case{"the older load completes first", 1, 4}, Case{"the newer load completes first", 4, 1}}) {
    SCOPED_TRACE(c.label);
    // Each case has a key of its own, \"stage.a\" for delays 1 and 4 and \"stage.b\" for 4 and 1,
    // so no lock or handle carries over.
    const std::string key = std::string("stage.") + (c.earlyDrains < c.newerDrains ? "a" : "b");
    // Both cases share one provider, so clears are compared with this starting count and not with
    // zero.
    const size_t clears = provider->cacheClears().size();
    AddSprite(key, Script().Delayed(c.earlyDrains));
    auto early = Store().Get<Sprite>(key);
    early->Release();
    // The new script applies to the second load alone, which is how the two overlapping loads get
    // different lengths.
    AddSprite(key, Script().Delayed(c.newerDrains));
    auto newer = Store().Get<Sprite>(key);
    EXPECT_EQ(provider->cacheClears().size(), clears);  // the lock is the running load's: nothing is torn

    const int first = std::min(c.earlyDrains, c.newerDrains), last = std::max(c.earlyDrains, c.newerDrains);
    // With delays 1 and 4 this makes two drains, enough for the shorter load and too few for the
    // longer.
    for (int i = 0; i <= first; ++i) Drain();
    // On two bools != means exactly one is true, so the check holds whichever load was to finish
    // first.
    EXPECT_TRUE(early->IsDone() != newer->IsDone());
    EXPECT_TRUE(LockHeld(key));  // the other load still runs and may yet be cut off
    // Four more drains in the same example make six in all, past the five that a delay of 4 may
    // need.
    for (int i = first; i <= last; ++i) Drain();
    EXPECT_TRUE(early->IsDone());
    ASSERT_NE(newer->Obj(), nullptr);
    EXPECT_FALSE(LockHeld(key));
    newer->Release();
  }
}

TEST_F(AssetStoreTest, ALoadCutOffByAKillClearsTheCacheBeforeTheNextRunLoadsTheKey) {
  // The delay of 3 has to outlast the two frames run below, or the kill would come after the load
  // had finished and dropped its lock.
  AddSprite("stage", Script().Delayed(3));
  auto killed = RunThenKill([&] {
    engine::Runtime::Current().Get<engine::AssetSystem>().SetProvider(provider);
    // A screen asks for the key in one frame; the download is under way in the next when the kill comes.
    engine::FrameLoop& loop = engine::FrameLoop::Current();
    std::shared_ptr<AssetStore::AssetRef<Sprite>> stage;
    loop.AddHook(engine::FrameStage::EndOfFrame, [&] {
      // The hook runs at the end of both frames; the null test keeps the second from taking
      // another reference.
      if (!stage) stage = AssetStore::Current().Get<Sprite>("stage");
    });
    loop.RunFrame();
    loop.RunFrame();
    if (stage->IsDone()) throw std::logic_error("the load was meant to be running");
  });
  ASSERT_TRUE(killed) << killed.error();

  Restart();
  engine::Runtime::Current().Get<engine::AssetSystem>().SetProvider(provider);
  AddSprite("stage");
  // Checked before Get, since Get takes the lock itself and would hide whether the killed run had
  // left it.
  EXPECT_TRUE(LockHeld("stage"));
  auto stage = Store().Get<Sprite>("stage");
  EXPECT_EQ(provider->cacheClears(), std::vector<std::string>{"stage"});
  // The drains cover the cache clear first and then the undelayed load.
  for (int i = 0; i < 3; ++i) Drain();
  EXPECT_NE(stage->Obj(), nullptr);
  EXPECT_FALSE(LockHeld("stage"));
}

// An empty type used for its short name in the error text; it shares nothing but that name with
// engine::GameObject.
struct GameObject {};

TEST_F(AssetStoreTest, AKeyHeldUnderAnotherTypeIsAFailedLoadNamingTheKeyAndTheType) {
  // This sink hides the fixture's log inside the test, so the check below reads messages captured
  // from here on.
  auto log = std::make_shared<engine::CapturingLogSink>();
  engine::Runtime::Current().log().AddSink(log);
  engine::Runtime::Current().log().SetStderr(false);
  AddSprite("card");
  auto sprite = Store().Get<Sprite>("card");
  // A key from downloaded text that names an asset of another type: a failed load, not a fault.
  auto asTemplate = Store().Get<GameObject>("card");
  ASSERT_NE(asTemplate, nullptr);
  EXPECT_TRUE(asTemplate->IsDone());
  EXPECT_TRUE(asTemplate->IsFailed());
  EXPECT_TRUE(asTemplate->IsReadyOrFailed()) << "a wait for it ends at once";
  EXPECT_EQ(asTemplate->Obj(), nullptr);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Asset `card` is not type of `GameObject`."));
  bool prepared = false;
  asTemplate->OnPrepared([&] { prepared = true; });
  // Releasing the mismatched handle must not count against the sprite registered under the same
  // key, nor drop the callback set just before.
  asTemplate->Release();
  auto asText = Store().Get<TextAsset>("card");
  EXPECT_TRUE(asText->IsFailed());

  EXPECT_EQ(sprite->RefCount(), 1) << "the held handle is untouched";
  // Neither mismatched request reached the provider; the one load is the sprite's.
  EXPECT_EQ(provider->LoadCount("card"), 1);
  Drain();
  EXPECT_TRUE(prepared);
  EXPECT_NE(sprite->Obj(), nullptr);
  EXPECT_TRUE(Store().Contains("card"));
}

TEST_F(AssetStoreTest, ReplacementsApplyOnlyWhenTheSdkRequiresTheirFeature) {
  AddSprite("art");
  AddSprite("art.region");
  AddSprite("logo");
  AddSprite("logo.region");
  const std::vector<ResourceReplacementInfo> infos = {
      {"regionArt", {{"art", "art.wrong"}, {"art", "art.region"}}},
      {"otherFeature", {{"logo", "logo.region"}}},
  };
  auto before = Store().Get<Sprite>("art");
  // The answer is true for one feature name, so the pair listed for \"logo\" stays unused.
  Store().SetFeatureRequiredCheck([](const std::string& feature) { return feature == "regionArt"; });
  Store().SetResourceReplacements(infos);
  EXPECT_EQ(before->KeyForLoad(), "art");  // made before: keeps what it resolved
  // The key must be free before the next Get, which would otherwise return this handle with its
  // old resolved key.
  before->Release();

  auto art = Store().Get<Sprite>("art");
  auto logo = Store().Get<Sprite>("logo");
  EXPECT_EQ(art->Key(), "art");
  EXPECT_EQ(art->KeyForLoad(), "art.region");  // a later pair for the same old key wins
  EXPECT_EQ(logo->KeyForLoad(), "logo");
  // The lock is filed under the key the caller asked for, not the replacement that is actually
  // loaded.
  EXPECT_TRUE(LockHeld("art"));
  EXPECT_FALSE(LockHeld("art.region"));
  for (int i = 0; i < 3; ++i) Drain();
  ASSERT_NE(art->Obj(), nullptr);
  ASSERT_NE(logo->Obj(), nullptr);
  EXPECT_EQ(art->Obj()->name, "art.region");
  EXPECT_EQ(logo->Obj()->name, "logo");

  // Without the seam filled in, no feature is required.
  art->Release();
  Store().SetFeatureRequiredCheck(nullptr);
  // The list is given again after the check changes, so the result does not depend on when the
  // store consults the check.
  Store().SetResourceReplacements(infos);
  auto plain = Store().Get<Sprite>("art");
  EXPECT_EQ(plain->KeyForLoad(), "art");
}

TEST_F(AssetStoreTest, ReleaseAndGetNewSwitchesKeysTakingTheNewHandleBeforeReleasingTheOld) {
  AddSprite("a");
  AddSprite("b");
  auto held = Store().Get<Sprite>("a");
  std::shared_ptr<AssetStore::AssetRef<Sprite>> next;
  // For an unchanged key the result is false and the same handle comes back without another
  // reference, so the count stays 1.
  EXPECT_FALSE(Store().ReleaseAndGetNew(held, "a", next));
  EXPECT_EQ(next, held);
  EXPECT_EQ(held->RefCount(), 1);

  // The input handle is also the output variable, so the old handle must still be reachable for
  // its release after the new one is stored.
  EXPECT_TRUE(Store().ReleaseAndGetNew(held, "b", held));
  EXPECT_EQ(held->Key(), "b");
  EXPECT_FALSE(Store().Contains("a"));
  EXPECT_TRUE(Store().Contains("b"));

  std::shared_ptr<AssetStore::AssetRef<Sprite>> none;
  // A null old handle is allowed: there is nothing to release, and \"b\" gains a second holder.
  EXPECT_TRUE(Store().ReleaseAndGetNew(none, "b", next));
  EXPECT_EQ(next, held);
  EXPECT_EQ(held->RefCount(), 2);
}

TEST_F(AssetStoreTest, AHandleWhoseObjectWasDestroyedIsReplacedByTheNextGetInsteadOfWaitingForever) {
  AddSprite("bg");
  auto old = Store().Get<Sprite>("bg");
  Drain();
  provider->DestroyAsset("bg");
  EXPECT_EQ(old->Obj(), nullptr);
  // The handle is now neither ready nor failed, so a wait on it would have nothing to end it. That
  // is why Get must replace it.
  EXPECT_FALSE(old->IsReadyOrFailed());

  auto fresh = Store().Get<Sprite>("bg");
  EXPECT_NE(fresh, old);
  EXPECT_EQ(provider->LoadCount("bg"), 2);
  Drain();
  EXPECT_TRUE(fresh->IsReadyOrFailed());
  EXPECT_NE(fresh->Obj(), nullptr);

  // The old handle's release arrives after its key has passed to the fresh one, so it may warn but
  // must not unregister it.
  old->Release();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Resource `bg` is already released."));
  EXPECT_EQ(Store().Get<Sprite>("bg"), fresh);
  EXPECT_EQ(provider->LiveHandles("bg"), 1);
}

TEST_F(AssetStoreTest, TheLastReleaseOfADestroyedObjectWarnsAndUnregistersIt) {
  AddSprite("bg");
  auto ref = Store().Get<Sprite>("bg");
  Drain();
  provider->DestroyAsset("bg");
  ref->Release();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Resource `bg` is already released."));
  EXPECT_FALSE(Store().Contains("bg"));
}

TEST_F(AssetStoreTest, ReleaseAllFreesAtOnceAndClearCacheAfterReleaseClearsTheLoadedKey) {
  AddSprite("x");
  auto ref = Store().Get<Sprite>("x");
  // A second reference makes the test meaningful: ReleaseAll has to take the count to 0 at once,
  // not down by one.
  Store().Get<Sprite>("x");
  Drain();
  ref->SetClearCacheAfterRelease(true);
  ref->ReleaseAll();
  EXPECT_EQ(ref->RefCount(), 0);
  EXPECT_FALSE(Store().Contains("x"));
  EXPECT_EQ(provider->cacheClears(), std::vector<std::string>{"x"});
  ref->ReleaseAll();  // already at 0: nothing more
  EXPECT_EQ(provider->cacheClears().size(), 1u);
}

TEST_F(AssetStoreTest, LoadProgressFollowsTheLoadAndAWaitOnAReadyHandleEndsAtTheNextDrain) {
  AddSprite("big", Script().Delayed(3));
  auto ref = Store().Get<Sprite>("big");
  EXPECT_EQ(ref->LoadProgress(), 0.0f);
  Drain();
  EXPECT_GT(ref->LoadProgress(), 0.0f);
  EXPECT_LT(ref->LoadProgress(), 1.0f);
  // Three drains on top of the first make four, enough for a delay of 3.
  for (int i = 0; i < 3; ++i) Drain();
  EXPECT_EQ(ref->LoadProgress(), 1.0f);
  bool woken = false;
  ref->OnPrepared([&] { woken = true; });
  EXPECT_FALSE(woken);
  Drain();
  EXPECT_TRUE(woken);
}

TEST(AssetStoreTypeNameTest, ShortNamesDropTheNamespace) {
  EXPECT_EQ(AssetStore::ShortTypeName(typeid(engine::Sprite)), "Sprite");
  EXPECT_EQ(AssetStore::ShortTypeName(typeid(int)), "int");
}

}  // namespace
}  // namespace qylvane
