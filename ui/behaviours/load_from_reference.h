// Loads a template by asset key when it starts and copies it under its own object (local placement);
// it holds the key's shared handle until destroyed. A key that fails to load creates nothing and
// keeps no handle.
#pragma once

#include <memory>
#include <string>

#include "core/assets/asset_store.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "ui/behaviours/template_asset.h"

namespace qylvane::behaviours {

class LoadFromReference : public engine::Behaviour {
 public:
  std::string reference;

  // The handle held; null before the start, after a failure and after the release.
  const std::shared_ptr<AssetStore::AssetRef<TemplateAsset>>& assetRef() const { return _assetRef; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Load();

  std::shared_ptr<AssetStore::AssetRef<TemplateAsset>> _assetRef;
};

}  // namespace qylvane::behaviours
