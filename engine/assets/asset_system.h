// The runtime service through which the game reaches the installed asset provider
// (`Runtime::Current().Get<AssetSystem>()`). Until a provider is installed every load fails.
#pragma once

#include <memory>

#include "engine/assets/asset_provider.h"

namespace engine {

class AssetSystem {
 public:
  AssetSystem();
  ~AssetSystem();

  void SetProvider(std::shared_ptr<AssetProvider> provider);
  // Never null: without an installed provider, the one that fails everything.
  AssetProvider& provider() const { return provider_ ? *provider_ : *none_; }
  bool hasProvider() const { return provider_ != nullptr; }

 private:
  std::shared_ptr<AssetProvider> provider_;
  std::unique_ptr<AssetProvider> none_;
};

}  // namespace engine
