/*
 * Answers loads from a map of ready objects, through the same posted operations as a provider that
 * reads files, so callers get their result later in either case.
 */
#include "engine/assets/memory_asset_provider.h"

namespace engine {

std::shared_ptr<AsyncOperation> MemoryAssetProvider::StartLoad(const std::string& key, std::type_index type) {
  auto operation = std::make_shared<AsyncOperation>(key);
  // The key is looked up at the call, not when the work runs: an object added after this point
  // does not rescue a load that missed it.
  auto it = assets_.find(key);
  if (it == assets_.end()) {
    PostWork(operation, [](AsyncOperation& op) { op.Fail("No asset is held under `" + op.key() + "`"); });
    return operation;
  }
  PostWork(operation, [entry = it->second, type](AsyncOperation& op) {
    // The requested type goes along with the object, so a mismatch is settled in FinishLoad.
    FinishLoad(op, Result<AnyAsset>::Success(entry.asset), type, entry.typeName);
  });
  return operation;
}

AsyncHandle<std::int64_t> MemoryAssetProvider::GetDownloadSize(const std::string& keyOrGroup) {
  auto operation = std::make_shared<AsyncOperation>(keyOrGroup);
  // The name is not looked up, so even one that was never added reports 0.
  PostWork(operation, [](AsyncOperation& op) { op.Succeed(std::int64_t{0}); });
  return AsyncHandle<std::int64_t>(operation);
}

AsyncHandle<bool> MemoryAssetProvider::ClearDependencyCache(const std::string& key) {
  auto operation = std::make_shared<AsyncOperation>(key);
  PostWork(operation, [](AsyncOperation& op) { op.Succeed(true); });
  return AsyncHandle<bool>(operation);
}

}  // namespace engine
