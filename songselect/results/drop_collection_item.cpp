/*
 * Fills a reveal card with the view that fits the dropped item and loads that item's pictures.
 * DropCollectionItem picks a view template by item type, creates it under the content object and
 * passes the id on. The illustration view then loads in two stages, the cover first and the
 * sharper image after it, holding each asset reference until its sprite is no longer shown.
 */
#include "songselect/results/drop_collection_item.h"

#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

namespace {

void Show(const engine::Ref<engine::Image>& image, const std::shared_ptr<AssetStore::AssetRef<engine::Sprite>>& ref) {
  // A load can finish without an object; the image then keeps the sprite it had.
  if (image && ref && ref->Obj()) image->SetSprite(ref->Obj());
}

}  // namespace

void DropIllustrationItem::Init(const std::string& itemId) { StartRoutine(Load(itemId), "Load"); }

engine::Routine DropIllustrationItem::Load(std::string itemId) {
  assetRef_ = AssetStore::Current().Get<engine::Sprite>(itemId);
  {
    // The wait holds its own shared reference, so its test stays valid even if OnDestroy clears
    // the member meanwhile.
    auto first = assetRef_;
    engine::WaitUntil ready([first] { return first->IsDone(); });
    co_await ready;
  }
  Show(image, assetRef_);
  if (assetRef_->Obj()) shownKey_ = itemId;
  co_await engine::WaitSeconds(0.5);
  hiResAssetRef_ = AssetStore::Current().Get<engine::Sprite>(itemId + ".HiRes");
  {
    auto hiRes = hiResAssetRef_;
    engine::WaitUntil ready([hiRes] { return hiRes->IsDone(); });
    co_await ready;
  }
  if (!hiResAssetRef_->Obj()) {
    // The card keeps the cover rather than going blank.
    engine::Log::Warning("The drop card has no high-resolution image for " + itemId);
    co_return;
  }
  Show(image, hiResAssetRef_);
  shownKey_ = itemId + ".HiRes";
  // The cover is released only after the high-resolution sprite has replaced it, so the image
  // never shows a released asset.
  assetRef_->Release();
  assetRef_.reset();
}

void DropIllustrationItem::OnDestroy() {
  // Detaches the sprite before its references are released. Either one may be null here, depending
  // on how far Load came.
  if (image) image->SetSprite(nullptr);
  if (assetRef_) assetRef_->Release();
  if (hiResAssetRef_) hiResAssetRef_->Release();
  assetRef_.reset();
  hiResAssetRef_.reset();
}

bool DropCollectionItem::Init(const std::string& itemId) {
  // An id without a dot counts as its own type, since substr then takes the whole string.
  const std::string type = itemId.substr(0, itemId.find('.'));
  for (const TypeTemplate& pair : items) {
    if (pair.type != type) continue;
    engine::GameObject* made = content ? engine::Instantiate(pair.item, content.Get()) : nullptr;
    DropCollectionItemBase* view = made ? made->GetComponent<DropCollectionItemBase>() : nullptr;
    // A missing template or view ends the search and falls through to the warning, and the false
    // makes the reveal drop this card.
    if (!view) break;
    engine::RectTransform::Of(*made).SetLocalScale({1, 1, 1});
    view->Init(itemId);
    // For "illustration.x" the key is "collections.illustration.dropItemHint", so items of one
    // type share their hint.
    const std::string key = "collections." + type + ".dropItemHint";
    if (hint) hint->SetText(MultiLanguageService::GetLocaleText(key, key));
    return true;
  }
  engine::Log::Warning("The drop reveal has no card for the item " + itemId);
  return false;
}

void DropCollectionItem::Hide() { engine::Destroy(&gameObject()); }

}  // namespace qylvane
