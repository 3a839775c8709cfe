// The one road to downloadable content: one shared, reference-counted handle per asset key
// (`AssetStore::AssetRef<T>`), so that every holder of a key shares one load and one object, released
// when the last holder lets go. It applies the catalogue's key replacements and keeps a stored loading
// lock per key, so that content whose load was interrupted by the process ending is fetched anew.
// A runtime service: `AssetStore::Current()`. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/assets/resource_replacement_info.h"
#include "core/save/save_management.h"
#include "engine/assets/asset_handle.h"
#include "engine/assets/asset_system.h"
#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"

namespace qylvane {

class AssetStore {
 public:
  class IAssetRef {
   public:
    virtual ~IAssetRef() = default;
    virtual const std::string& Key() const = 0;
    virtual void IncreaseRef() = 0;
  };

  // What the store keeps under a key, whatever the asset type.
  class AssetRefBase {
   public:
    virtual ~AssetRefBase() = default;

   private:
    friend class AssetStore;
    // Done, not failed, and the loaded object no longer exists: nobody can be served from it again.
    virtual bool IsDead() const = 0;
    // Leaves the store and gives the load handle back.
    virtual void Drop() = 0;
  };

  template <class T>
  class AssetRef;

  // Answers whether the platform SDK requires a feature; until the SDK installs one, none is.
  using FeatureRequiredCheck = std::function<bool(const std::string& feature)>;

  AssetStore();
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;

  static AssetStore& Current();

  // The handle registered under `name` with one more reference, or a new handle whose load starts now.
  // A key held under another asset type (a key built from downloaded text may name anything) is a
  // failed load: the error naming the key and the type is logged, the handle returned has failed, and
  // the held one is left as it is.
  template <class T>
  std::shared_ptr<AssetRef<T>> Get(const std::string& name);

  // Switches a holder from `assetRef` to `key`: false (and nothing changes) when it already holds that
  // key; otherwise takes the new handle first, then releases the old one, and returns true.
  template <class T>
  bool ReleaseAndGetNew(std::shared_ptr<AssetRef<T>> assetRef, const std::string& key,
                        std::shared_ptr<AssetRef<T>>& newAssetRef);

  // Rebuilds the replacement map from the catalogue's list; handles made before keep their key.
  void SetResourceReplacements(const std::vector<ResourceReplacementInfo>& infos);
  void SetFeatureRequiredCheck(FeatureRequiredCheck check);

  // For tests and diagnostics: whether a handle is registered under `key`.
  bool Contains(const std::string& key) const { return state_->contents.count(key) != 0; }

  // The type's name without namespace, as the invalid-cast error names it.
  static std::string ShortTypeName(std::type_index type);

 private:
  struct State {
    std::map<std::string, std::shared_ptr<AssetRefBase>> contents;
    std::map<std::string, std::string> resourceReplacement;
    // Loads of each key running in this process, a handle released while loading included. The key's
    // stored loading lock is held by all of them together: taken by the first, deleted by the last to
    // complete, so a lock found while one runs is that load's and not one an earlier run left.
    std::map<std::string, int> runningLoads;
  };

  std::shared_ptr<State> state_;
  FeatureRequiredCheck featureRequired_;
};

template <class T>
class AssetStore::AssetRef final : public AssetStore::AssetRefBase,
                                   public AssetStore::IAssetRef,
                                   public std::enable_shared_from_this<AssetStore::AssetRef<T>> {
 public:
  // The loaded object; null before a successful load, after a failure and after the release.
  std::shared_ptr<T> Obj() const { return hasObj_ ? handle_.Result() : nullptr; }
  bool IsDone() const { return isDone_; }
  bool IsFailed() const { return isFailed_; }
  bool ClearCacheAfterRelease() const { return clearCacheAfterRelease_; }
  void SetClearCacheAfterRelease(bool value) { clearCacheAfterRelease_ = value; }
  // 0..1; 0 once failed.
  float LoadProgress() const { return isFailed_ ? 0.0f : handle_.PercentComplete(); }
  int32_t RefCount() const { return refCount_.load(); }
  const std::string& KeyForLoad() const { return keyForLoad_; }

  // What a frame-stepped wait for this handle tests each frame: the object is there or the load failed.
  bool IsReadyOrFailed() const { return Obj() != nullptr || isFailed_; }
  // Runs `callback` on the main thread once IsReadyOrFailed() holds (through the queue when it already
  // does). Dropped when every holder released the handle before its load completed.
  void OnPrepared(std::function<void()> callback);
  // A routine wait that ends in the first frame in which the object is there or the load failed.
  engine::WaitUntil WaitForPrepare() const {
    return engine::WaitUntil([self = this->shared_from_this()] { return self->IsReadyOrFailed(); });
  }

  const std::string& Key() const override { return key_; }
  void IncreaseRef() override { refCount_.fetch_add(1); }

  // One Release for each Get; the last releases the asset. Further calls on a failed handle do nothing.
  void Release() {
    if (refCount_.fetch_sub(1) - 1 <= 0) ReleaseResource();
  }
  void ReleaseAll() {
    if (refCount_.exchange(0) > 0) ReleaseResource();
  }

  AssetRef(std::string key, std::string keyForLoad, std::weak_ptr<State> store)
      : key_(std::move(key)), keyForLoad_(std::move(keyForLoad)), store_(std::move(store)) {}

 private:
  friend class AssetStore;

  static engine::AssetProvider* Provider() {
    engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    return runtime ? &runtime->Get<engine::AssetSystem>().provider() : nullptr;
  }
  std::string LockKey() const { return SaveManagement::AssetLoadingLockKey(key_); }

  void StartLoad();
  void BeginLoad();
  void OnCompleted();
  // This load's share of the key's loading lock; the lock goes with the last running load's.
  void ReleaseLock();
  void ReleaseResource();
  void LeaveStore();
  void ClearCache() {
    if (auto* provider = Provider()) provider->ClearDependencyCache(keyForLoad_);
  }
  void RunPrepared();

  // A handle that never loads: done and failed from the start, holding no reference.
  void MarkFailed() {
    isDone_ = true;
    isFailed_ = true;
    refCount_.store(0);
  }
  bool IsDead() const override { return isDone_ && !isFailed_ && !handle_.Result(); }
  void Drop() override {
    LeaveStore();
    handle_.Release();
  }

  std::string key_;
  std::string keyForLoad_;
  std::atomic<int32_t> refCount_{1};
  engine::AssetHandle<T> handle_;
  bool hasObj_ = false;
  bool isDone_ = false;
  bool isFailed_ = false;
  bool clearCacheAfterRelease_ = false;
  std::weak_ptr<State> store_;
  std::vector<std::function<void()>> prepared_;
};

template <class T>
std::shared_ptr<AssetStore::AssetRef<T>> AssetStore::Get(const std::string& name) {
  auto& contents = state_->contents;
  if (auto it = contents.find(name); it != contents.end()) {
    // A loaded handle whose object the engine destroyed can serve nobody: replace it with a new load
    // rather than hand it out to wait forever.
    if (it->second->IsDead()) {
      std::shared_ptr<AssetRefBase> dead = it->second;
      dead->Drop();
    } else if (auto typed = std::dynamic_pointer_cast<AssetRef<T>>(it->second)) {
      typed->IncreaseRef();
      return typed;
    } else {
      engine::Log::Error("Asset `" + name + "` is not type of `" + ShortTypeName(typeid(T)) + "`.");
      auto failed = std::make_shared<AssetRef<T>>(name, name, std::weak_ptr<State>());
      failed->MarkFailed();
      return failed;
    }
  }
  std::string keyForLoad = name;
  if (auto replaced = state_->resourceReplacement.find(name); replaced != state_->resourceReplacement.end()) {
    keyForLoad = replaced->second;
  }
  auto ref = std::make_shared<AssetRef<T>>(name, std::move(keyForLoad), state_);
  contents[name] = ref;
  ref->StartLoad();
  return ref;
}

template <class T>
bool AssetStore::ReleaseAndGetNew(std::shared_ptr<AssetRef<T>> assetRef, const std::string& key,
                                  std::shared_ptr<AssetRef<T>>& newAssetRef) {
  if (assetRef && assetRef->Key() == key) {
    newAssetRef = std::move(assetRef);
    return false;
  }
  newAssetRef = Get<T>(key);
  if (assetRef) assetRef->Release();
  return true;
}

template <class T>
void AssetStore::AssetRef<T>::StartLoad() {
  SaveManagement& save = SaveManagement::Current();
  auto state = store_.lock();
  if (state && state->runningLoads[key_]++ > 0) {
    // Another load of the key is under way here (a holder let go of it while it loaded): the lock
    // is already held for both, and its download is not a torn one.
    BeginLoad();
    return;
  }
  if (save.LoadBool(LockKey(), false)) {
    // A load of this key began in an earlier run and never completed: its download may be torn, so
    // the cache goes first. The lock stays true until this load completes.
    auto* provider = Provider();
    auto clear = provider->ClearDependencyCache(keyForLoad_);
    clear.Completed([self = this->shared_from_this()](const engine::AsyncHandle<bool>&) { self->BeginLoad(); });
    return;
  }
  save.SaveBool(LockKey(), true);
  BeginLoad();
}

template <class T>
void AssetStore::AssetRef<T>::BeginLoad() {
  auto* provider = Provider();
  if (!provider) return;
  handle_ = provider->template LoadAsset<T>(keyForLoad_);
  if (handle_.IsDone()) {
    OnCompleted();
    return;
  }
  handle_.Completed([self = this->shared_from_this()](const engine::AssetHandle<T>&) { self->OnCompleted(); });
}

template <class T>
void AssetStore::AssetRef<T>::OnCompleted() {
  if (isDone_) return;
  isDone_ = true;
  ReleaseLock();
  const bool failed = handle_.Status() != engine::AsyncStatus::Succeeded;
  if (refCount_.load() > 0 && !failed) {
    hasObj_ = true;
    RunPrepared();
    return;
  }
  refCount_.store(0);
  LeaveStore();
  handle_.Release();
  if (failed) {
    isFailed_ = true;
    ClearCache();
    RunPrepared();
  } else {
    prepared_.clear();
  }
}

template <class T>
void AssetStore::AssetRef<T>::ReleaseLock() {
  if (auto state = store_.lock()) {
    auto running = state->runningLoads.find(key_);
    if (running != state->runningLoads.end() && --running->second > 0) return;
    if (running != state->runningLoads.end()) state->runningLoads.erase(running);
  }
  if (engine::Runtime::CurrentOrNull()) SaveManagement::Current().DeleteKey(LockKey());
}

template <class T>
void AssetStore::AssetRef<T>::ReleaseResource() {
  if (isFailed_) return;
  if (isDone_ && !handle_.Result()) {
    engine::Log::Warning("Resource `" + key_ + "` is already released.");
    // Nobody can be served from it any more; it must not stay registered.
    Drop();
    return;
  }
  LeaveStore();
  if (isDone_) {
    handle_.Release();
    if (clearCacheAfterRelease_) ClearCache();
  } else {
    refCount_.store(-1);
  }
}

template <class T>
void AssetStore::AssetRef<T>::LeaveStore() {
  // Only this handle's own registration: the key may already belong to a newer handle.
  auto state = store_.lock();
  if (!state) return;
  auto it = state->contents.find(key_);
  if (it != state->contents.end() && it->second.get() == static_cast<AssetRefBase*>(this)) state->contents.erase(it);
}

template <class T>
void AssetStore::AssetRef<T>::OnPrepared(std::function<void()> callback) {
  if (!callback) return;
  if (!IsReadyOrFailed()) {
    prepared_.push_back(std::move(callback));
    return;
  }
  engine::Runtime::Current().mainThread().Post(std::move(callback));
}

template <class T>
void AssetStore::AssetRef<T>::RunPrepared() {
  auto callbacks = std::move(prepared_);
  prepared_.clear();
  for (auto& callback : callbacks) {
    // One failing waiter must not keep the others waiting.
    engine::LoggedCall([&] { return "Exception in a waiter of asset `" + key_ + "`"; }, callback);
  }
}

}  // namespace qylvane
