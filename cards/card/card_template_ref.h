// The card template a screen holds while it shows a card: the asset store's shared handle for
// "qylcard." + the layout's name, switched to a new key (the old one given back), waited for, and given
// back when the screen lets go. A key that fails to load, or names something else than a template, is
// a failed load: no handle is kept.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cards/card/qylcard_control.h"
#include "core/assets/asset_store.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "ui/behaviours/template_asset.h"

namespace qylvane {

class CardTemplateRef {
 public:
  using Handle = AssetStore::AssetRef<behaviours::TemplateAsset>;

  CardTemplateRef() = default;
  CardTemplateRef(const CardTemplateRef&) = delete;
  CardTemplateRef& operator=(const CardTemplateRef&) = delete;
  ~CardTemplateRef() { Release(); }

  // Awaited by the holder's routine: ends once the template has loaded or failed; `loaded` then holds
  // the template's key, or stays empty.
  engine::Routine Load(std::string key, std::shared_ptr<std::optional<std::string>> loaded);
  // A copy of the template under `parent` and its card view; none (and no copy) without one.
  static QylcardControl* Copy(const std::string& templateKey, engine::GameObject& parent);
  void Release();

  const std::shared_ptr<Handle>& handle() const { return handle_; }

 private:
  std::shared_ptr<Handle> handle_;
};

}  // namespace qylvane
