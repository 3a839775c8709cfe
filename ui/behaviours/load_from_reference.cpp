/*
 * Takes a fresh handle in exchange for the held one, waits until it has settled, then instantiates
 * the template it names.
 */
#include "ui/behaviours/load_from_reference.h"

#include "engine/core/log.h"
#include "engine/core/templates.h"

namespace qylvane::behaviours {

void LoadFromReference::Start() { StartRoutine(Load()); }

engine::Routine LoadFromReference::Load() {
  std::shared_ptr<AssetStore::AssetRef<TemplateAsset>> fresh;
  AssetStore::Current().ReleaseAndGetNew(_assetRef, reference, fresh);
  // Stored before the wait, so `OnDestroy` can release the handle even while loading is still
  // under way.
  _assetRef = fresh;
  if (!fresh->IsReadyOrFailed()) {
    engine::WaitUntil prepared = fresh->WaitForPrepare();
    co_await prepared;
  }
  std::shared_ptr<TemplateAsset> asset = fresh->Obj();
  if (!asset) {
    engine::Log::Error("LoadFromReference: cannot load \"" + reference + "\"");
    fresh->Release();
    // Cleared after the release, so `OnDestroy` does not release it twice.
    _assetRef.reset();
    co_return;
  }
  engine::Instantiate(asset->templateKey, &gameObject());
}

void LoadFromReference::OnDestroy() {
  if (_assetRef) _assetRef->Release();
  _assetRef.reset();
}

}  // namespace qylvane::behaviours
