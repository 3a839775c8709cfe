/*
 * Supplies what asset providers share: the key check, default answers for content that is not
 * downloaded, and the way operations finish. The calls here that start an operation return its
 * handle at once, while PostWork queues the finishing step for the main thread, so a caller can
 * add callbacks first. FinishLoad is the common last step of a load and turns a loader's result
 * into success or one of three failures.
 */
#include "engine/assets/asset_provider.h"

#include "engine/core/runtime.h"

namespace engine {

bool IsValidAssetKey(std::string_view key) {
  if (key.empty()) return false;
  // The explicit length 3 keeps the NUL in the set; a view built from the bare literal would end
  // before it.
  if (key.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  return key.find("..") == std::string_view::npos;
}

AssetProvider::AssetProvider() : alive_(std::make_shared<bool>(true)) {}

AssetProvider::~AssetProvider() = default;

AsyncHandle<std::vector<std::string>> AssetProvider::CheckForCatalogueUpdates() {
  auto operation = std::make_shared<AsyncOperation>("catalogue update check");
  PostWork(operation, [](AsyncOperation& op) { op.Succeed(std::vector<std::string>{}); });
  return AsyncHandle<std::vector<std::string>>(operation);
}

AsyncHandle<bool> AssetProvider::UpdateCatalogues(const std::vector<std::string>& catalogueIds) {
  auto operation = std::make_shared<AsyncOperation>("catalogue update");
  PostWork(operation, [](AsyncOperation& op) { op.Succeed(true); });
  return AsyncHandle<bool>(operation);
}

AsyncHandle<bool> AssetProvider::DownloadDependencies(const std::string& keyOrGroup) {
  auto operation = std::make_shared<AsyncOperation>(keyOrGroup);
  PostWork(operation, [](AsyncOperation& op) { op.Succeed(true); });
  return AsyncHandle<bool>(operation);
}

std::string AssetProvider::TransformInternalId(const std::string& internalId) const {
  return internalIdTransform_ ? internalIdTransform_(internalId) : internalId;
}

namespace {

// Abandons the operation when its queued work is destroyed without having run. Callbacks often hold a
// handle on their own operation; without this, such a cycle would outlive the runtime.
struct QueuedWork {
  explicit QueuedWork(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
  ~QueuedWork() {
    if (!ran) operation->Abandon();
  }
  std::shared_ptr<AsyncOperation> operation;
  bool ran = false;
};

}  // namespace

void AssetProvider::PostWork(std::shared_ptr<AsyncOperation> operation, std::function<void(AsyncOperation&)> work) {
  std::weak_ptr<bool> alive = alive_;
  // Shared because a std::function may copy its closure: the copies see one `ran`, and the
  // destructor acts once, after the last copy is gone.
  auto queued = std::make_shared<QueuedWork>(std::move(operation));
  Runtime::Current().mainThread().Post([alive, queued, work = std::move(work)] {
    // Set before anything else, so that the destructor leaves the callbacks alone even when `work`
    // lets the operation finish later.
    queued->ran = true;
    AsyncOperation& op = *queued->operation;
    if (alive.expired()) {
      op.Fail("The asset provider of `" + op.key() + "` was shut down");
      return;
    }
    work(op);
  });
}

void AssetProvider::FinishLoad(AsyncOperation& operation, Result<AnyAsset> result, std::type_index requested,
                               std::string_view typeName) {
  if (!result.ok()) {
    operation.Fail(result.error());
    return;
  }
  if (!result->HasValue()) {
    operation.Fail("Asset `" + operation.key() + "` loaded nothing");
    return;
  }
  // The types must be identical: a derived class does not pass for its base, since the object is
  // held as a void pointer.
  if (result->type() != requested) {
    operation.Fail("Asset `" + operation.key() + "` of type `" + std::string(typeName) +
                   "` cannot be loaded as the requested type");
    return;
  }
  operation.Succeed(std::move(result).value());
}

}  // namespace engine
