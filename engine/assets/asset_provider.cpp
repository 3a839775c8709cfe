#include "engine/assets/asset_provider.h"

#include "engine/core/runtime.h"

namespace engine {

bool IsValidAssetKey(std::string_view key) {
  if (key.empty()) return false;
  if (key.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  return key.find("..") == std::string_view::npos;
}

AssetProvider::AssetProvider() : alive_(std::make_shared<bool>(true)) {}

AssetProvider::~AssetProvider() = default;

std::string AssetProvider::TransformInternalId(const std::string& internalId) const {
  return internalIdTransform_ ? internalIdTransform_(internalId) : internalId;
}

void AssetProvider::PostWork(std::shared_ptr<AsyncOperation> operation,
                             std::function<void(AsyncOperation&)> work) {
  std::weak_ptr<bool> alive = alive_;
  Runtime::Current().mainThread().Post([alive, operation = std::move(operation), work = std::move(work)] {
    if (alive.expired()) {
      operation->Fail("The asset provider of `" + operation->key() + "` was shut down");
      return;
    }
    work(*operation);
  });
}

void AssetProvider::FinishLoad(AsyncOperation& operation, AssetLoadResult result, std::type_index requested,
                               std::string_view typeName) {
  if (!result.ok()) {
    operation.Fail(result.error.empty() ? "Asset `" + operation.key() + "` loaded nothing" : result.error);
    return;
  }
  if (result.asset.type() != requested) {
    operation.Fail("Asset `" + operation.key() + "` of type `" + std::string(typeName) +
                   "` cannot be loaded as the requested type");
    return;
  }
  operation.Succeed(std::move(result.asset));
}

}  // namespace engine
