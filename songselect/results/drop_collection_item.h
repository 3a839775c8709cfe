// One card of the drop reveal: the item's view made from the template of the item's type (the part of
// its id before the first "."), and the localised hint of that type. DropCollectionItemBase is an item
// view; the illustration card (DropIllustrationItem) shows the cover, then its high-resolution image.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/assets/asset_store.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace qylvane {

class DropCollectionItemBase : public engine::Behaviour {
 public:
  virtual void Init(const std::string& itemId) = 0;
};

class DropIllustrationItem : public DropCollectionItemBase {
 public:
  engine::Ref<engine::Image> image;

  void Init(const std::string& itemId) override;
  // The key of the sprite shown; empty before the first is ready.
  const std::string& shownKey() const { return shownKey_; }

 protected:
  void OnDestroy() override;

 private:
  using SpriteRef = AssetStore::AssetRef<engine::Sprite>;
  engine::Routine Load(std::string itemId);

  std::shared_ptr<SpriteRef> assetRef_;
  std::shared_ptr<SpriteRef> hiResAssetRef_;
  std::string shownKey_;
};

class DropCollectionItem : public engine::Behaviour {
 public:
  struct TypeTemplate {
    std::string type;
    // The template key of its DropCollectionItemBase.
    std::string item;
  };

  engine::Ref<engine::Text> hint;
  engine::Ref<engine::GameObject> content;
  std::vector<TypeTemplate> items;

  // False when the item's type has no template: the card has nothing to show.
  bool Init(const std::string& itemId);
  void Hide();
};

}  // namespace qylvane
