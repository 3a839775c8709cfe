/*
 * Keeps the installed asset provider beside a fallback whose loads, size queries and cache clears
 * fail through the main-thread queue, so callers without a provider still get a handle that
 * completes.
 */
#include "engine/assets/asset_system.h"

namespace engine {

namespace {

class NoAssetProvider : public AssetProvider {
 public:
  AsyncHandle<std::int64_t> GetDownloadSize(const std::string& keyOrGroup) override {
    return AsyncHandle<std::int64_t>(Failing(keyOrGroup));
  }
  AsyncHandle<bool> ClearDependencyCache(const std::string& key) override { return AsyncHandle<bool>(Failing(key)); }

 protected:
  std::shared_ptr<AsyncOperation> StartLoad(const std::string& key, std::type_index) override { return Failing(key); }

 private:
  std::shared_ptr<AsyncOperation> Failing(const std::string& key) {
    auto operation = std::make_shared<AsyncOperation>(key);
    PostWork(operation, [](AsyncOperation& op) { op.Fail("No asset provider is installed for `" + op.key() + "`"); });
    return operation;
  }
};

}  // namespace

AssetSystem::AssetSystem() : none_(std::make_unique<NoAssetProvider>()) {}

AssetSystem::~AssetSystem() = default;

// Passing null brings the fallback back. The share in the earlier provider is given up here, which
// destroys it unless someone else holds it.
void AssetSystem::SetProvider(std::shared_ptr<AssetProvider> provider) { provider_ = std::move(provider); }

}  // namespace engine
