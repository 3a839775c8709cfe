/*
 * Plays each asset load from the script of its key and logs every request. StartLoad copies the
 * script into a shared Pending record, which then moves forward either by Tick, re-posting itself
 * on the main-thread queue, or by the test's calls to Step. Both ways end in Finish, which takes
 * the record off pending_ and then fails or completes the operation.
 */
#include "engine/testing/fake_asset_provider.h"

#include <algorithm>

namespace engine::testing {

FakeAssetProvider::~FakeAssetProvider() {
  // Loads still waiting for Step() never finish now; drop their callbacks so nothing they hold leaks.
  for (auto& pending : pending_) pending->operation->Abandon();
}

std::shared_ptr<AsyncOperation> FakeAssetProvider::StartLoad(const std::string& key, std::type_index type) {
  auto operation = std::make_shared<AsyncOperation>(key);
  events_.push_back({Event::Kind::Load, key});
  // The operation can outlive the provider, so the token is checked before events_ is touched.
  operation->SetOnRelease([this, alive = AliveToken(), key] {
    if (!alive.expired()) events_.push_back({Event::Kind::Release, key});
  });
  // Held weakly, so that this list does not keep a released load alive.
  loaded_.push_back(operation);

  Script script;
  if (auto it = scripts_.find(key); it != scripts_.end()) {
    script = it->second;
  } else {
    // An unscripted key still yields an operation; it fails at the next drain, since the delay is
    // 0.
    script.fails = true;
    script.error = "No test asset is scripted under `" + key + "`";
  }
  auto pending = std::make_shared<Pending>(Pending{operation, std::move(script), type});
  if (pending->script.alreadyComplete) {
    // Nobody can have added a callback yet, so finishing here runs none.
    Finish(*pending);
    return operation;
  }
  pending_.push_back(pending);
  // A Steps load with delay 0 must be posted here too: Step() skips it, as elapsed 0 is not below
  // delay 0, and it would never finish.
  if (pending->script.unit == DelayUnit::Drains || pending->script.delay <= 0) {
    PostWork(operation, [this, pending](AsyncOperation&) { Tick(pending); });
  }
  return operation;
}

void FakeAssetProvider::Tick(std::shared_ptr<Pending> pending) {
  if (pending->elapsed >= pending->script.delay) {
    Finish(*pending);
    return;
  }
  ++pending->elapsed;
  // Dividing by delay + 1 keeps progress below 1 until Finish. With a delay of 2, the drains
  // report 1/3, then 2/3, and the third one finishes.
  pending->operation->SetPercentComplete(static_cast<float>(pending->elapsed) /
                                         static_cast<float>(pending->script.delay + 1));
  PostWork(pending->operation, [this, pending](AsyncOperation&) { Tick(pending); });
}

void FakeAssetProvider::Step() {
  for (auto& pending : pending_) {
    // A load that has reached its delay has its Finish posted already; skipping it keeps further
    // steps from posting a second one.
    if (pending->script.unit != DelayUnit::Steps || pending->elapsed >= pending->script.delay) continue;
    ++pending->elapsed;
    pending->operation->SetPercentComplete(static_cast<float>(pending->elapsed) /
                                           static_cast<float>(pending->script.delay + 1));
    if (pending->elapsed == pending->script.delay) {
      // Posted rather than called, because Finish erases from pending_, which this loop is
      // walking.
      PostWork(pending->operation, [this, pending](AsyncOperation&) { Finish(*pending); });
    }
  }
}

void FakeAssetProvider::Finish(Pending& pending) {
  // Leave the pending list first: the callbacks run by finishing may start new loads.
  auto operation = pending.operation;
  // The caller's shared pointer keeps the record alive after the erase. A load that was complete
  // at once was never listed, so nothing is removed.
  std::erase_if(pending_, [&](const std::shared_ptr<Pending>& p) { return p.get() == &pending; });
  if (pending.script.fails) {
    operation->Fail(pending.script.error.empty() ? "Test asset `" + operation->key() + "` failed to load"
                                                 : pending.script.error);
    return;
  }
  FinishLoad(*operation, Result<AnyAsset>::Success(pending.script.asset), pending.type, pending.script.typeName);
}

void FakeAssetProvider::DestroyAsset(const std::string& key) {
  std::erase_if(loaded_, [](const std::weak_ptr<AsyncOperation>& weak) { return weak.expired(); });
  for (auto& weak : loaded_) {
    auto operation = weak.lock();
    if (operation && operation->key() == key) operation->DropResult();
  }
}

size_t FakeAssetProvider::PendingLoads() const { return pending_.size(); }

int FakeAssetProvider::Count(Event::Kind kind, const std::string& key) const {
  return static_cast<int>(
      std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.kind == kind && e.key == key; }));
}

AsyncHandle<std::int64_t> FakeAssetProvider::GetDownloadSize(const std::string& keyOrGroup) {
  events_.push_back({Event::Kind::DownloadSize, keyOrGroup});
  auto operation = std::make_shared<AsyncOperation>(keyOrGroup);
  std::int64_t bytes = 0;
  if (auto it = downloadSizes_.find(keyOrGroup); it != downloadSizes_.end()) bytes = it->second;
  PostWork(operation, [bytes](AsyncOperation& op) {
    // FailDownloadSize stores -1, so a negative size means failure here.
    if (bytes < 0) {
      op.Fail("The download size of `" + op.key() + "` is scripted to fail");
    } else {
      op.Succeed(bytes);
    }
  });
  return AsyncHandle<std::int64_t>(operation);
}

AsyncHandle<bool> FakeAssetProvider::ClearDependencyCache(const std::string& key) {
  events_.push_back({Event::Kind::ClearCache, key});
  cacheClears_.push_back(key);
  auto operation = std::make_shared<AsyncOperation>(key);
  PostWork(operation, [](AsyncOperation& op) { op.Succeed(true); });
  return AsyncHandle<bool>(operation);
}

}  // namespace engine::testing
