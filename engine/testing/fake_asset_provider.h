// A provider for tests of code built on the asset system: each key is scripted (its object, a failure,
// a delay in drains of the main-thread queue or in Step() calls, or a load that is complete at once),
// and the provider keeps a log of loads, releases and cache clears to check against. Code that only
// needs objects served from memory, outside tests, uses MemoryAssetProvider.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_provider.h"

namespace engine::testing {

// How one key loads in a `FakeAssetProvider`.
struct FakeAssetScript {
  enum class DelayUnit {
    Drains,  // one drain of the main-thread queue (one frame) each
    Steps,   // one FakeAssetProvider::Step() call each; the load then finishes at the next drain
  };

  AnyAsset asset;
  bool fails = false;
  std::string error;  // the failure's text; a default one names the key
  int delay = 0;      // 0: the load finishes at the next drain
  DelayUnit unit = DelayUnit::Drains;
  bool alreadyComplete = false;  // done when LoadAsset returns; callbacks still arrive through the queue
  std::string typeName = "test";

  // Chained forms, for scripts written inline: FakeAssetScript().Delayed(2).Failing("why").
  FakeAssetScript Delayed(int count, DelayUnit by = DelayUnit::Drains) const {
    FakeAssetScript script = *this;
    script.delay = count;
    script.unit = by;
    return script;
  }
  FakeAssetScript Failing(std::string why = {}) const {
    FakeAssetScript script = *this;
    script.fails = true;
    script.error = std::move(why);
    return script;
  }
  FakeAssetScript CompleteAtOnce() const {
    FakeAssetScript script = *this;
    script.alreadyComplete = true;
    return script;
  }
};

// One entry of a `FakeAssetProvider`'s log.
struct FakeAssetEvent {
  enum class Kind { Load, Release, ClearCache, DownloadSize };
  Kind kind;
  std::string key;
  bool operator==(const FakeAssetEvent&) const = default;
};

class FakeAssetProvider : public AssetProvider {
 public:
  using Script = FakeAssetScript;
  using DelayUnit = FakeAssetScript::DelayUnit;
  using Event = FakeAssetEvent;

  FakeAssetProvider() = default;
  ~FakeAssetProvider() override;

  template <class T>
  void Add(const std::string& key, std::shared_ptr<T> object, Script script = {}) {
    script.asset = AnyAsset::Of(std::move(object));
    Set(key, std::move(script));
  }
  void AddFailure(const std::string& key, Script script = {}) {
    script.fails = true;
    Set(key, std::move(script));
  }
  // Replaces the script of a key; loads already started keep the script they began with.
  void Set(const std::string& key, Script script) { scripts_[key] = std::move(script); }

  // Download sizes: unscripted names answer 0 (cached); a failing name fails its queries.
  void SetDownloadSize(const std::string& keyOrGroup, std::int64_t bytes) { downloadSizes_[keyOrGroup] = bytes; }
  void FailDownloadSize(const std::string& keyOrGroup) { downloadSizes_[keyOrGroup] = -1; }

  // Counts one step for every step-delayed load; the loads that are due finish at the next drain.
  void Step();
  // The engine drops the object of `key`: the results of its live handles read null from now on.
  void DestroyAsset(const std::string& key);

  int LoadCount(const std::string& key) const { return Count(Event::Kind::Load, key); }
  int ReleaseCount(const std::string& key) const { return Count(Event::Kind::Release, key); }
  // Loads of `key` started and not yet released.
  int LiveHandles(const std::string& key) const { return LoadCount(key) - ReleaseCount(key); }
  // Loads that have not finished yet, of every key.
  size_t PendingLoads() const;
  const std::vector<std::string>& cacheClears() const { return cacheClears_; }
  const std::vector<Event>& events() const { return events_; }

  AsyncHandle<std::int64_t> GetDownloadSize(const std::string& keyOrGroup) override;
  AsyncHandle<bool> ClearDependencyCache(const std::string& key) override;

 protected:
  std::shared_ptr<AsyncOperation> StartLoad(const std::string& key, std::type_index type) override;

 private:
  struct Pending {
    std::shared_ptr<AsyncOperation> operation;
    Script script;
    std::type_index type;
    int elapsed = 0;
  };

  void Tick(std::shared_ptr<Pending> pending);
  void Finish(Pending& pending);
  int Count(Event::Kind kind, const std::string& key) const;

  std::map<std::string, Script> scripts_;
  std::map<std::string, std::int64_t> downloadSizes_;
  std::vector<std::shared_ptr<Pending>> pending_;
  std::vector<std::weak_ptr<AsyncOperation>> loaded_;
  std::vector<std::string> cacheClears_;
  std::vector<Event> events_;
};

}  // namespace engine::testing
