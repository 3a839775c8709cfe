/*
 * Loads a card template, keeps its handle, and copies it under a parent; Copy takes the template
 * key that Load hands out, not the asset key.
 */
#include "cards/card/card_template_ref.h"

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"

namespace qylvane {

engine::Routine CardTemplateRef::Load(std::string key, std::shared_ptr<std::optional<std::string>> loaded) {
  std::shared_ptr<Handle> fresh;
  AssetStore::Current().ReleaseAndGetNew(handle_, key, fresh);
  // Kept before the wait, so that Release can give back a handle still loading.
  handle_ = fresh;
  if (!fresh->IsReadyOrFailed()) {
    engine::WaitUntil prepared = fresh->WaitForPrepare();
    co_await prepared;
  }
  std::shared_ptr<behaviours::TemplateAsset> asset = fresh->Obj();
  // A loaded asset may still name an unregistered template, which counts as a failure.
  if (asset && engine::Templates::Current().Has(asset->templateKey)) {
    *loaded = asset->templateKey;
  } else {
    engine::Log::Error("The card template `" + key + "` did not load");
    Release();
  }
}

QylcardControl* CardTemplateRef::Copy(const std::string& templateKey, engine::GameObject& parent) {
  engine::GameObject* copy = engine::Instantiate(templateKey, &parent);
  QylcardControl* view = copy ? copy->GetComponent<QylcardControl>() : nullptr;
  // The caller gets only the view, so a copy without one could not be destroyed later.
  if (!view && copy) engine::Destroy(copy);
  return view;
}

void CardTemplateRef::Release() {
  if (handle_) handle_->Release();
  handle_.reset();
}

}  // namespace qylvane
