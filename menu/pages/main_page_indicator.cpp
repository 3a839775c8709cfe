/*
 * Draws the page pictures anew on every `UpdateSelectors`: the layout rule answers a position,
 * scale and alpha for each slot, the carousel turns that position into a page, and the item shows
 * the page's sprite. `Bind` has to come first, since it supplies the carousel, the sprites and the
 * click callback; until then an update does nothing. The carousel is held by plain pointer, so it
 * must outlive the updates.
 */
#include "menu/pages/main_page_indicator.h"

#include "engine/core/game_object.h"
#include "engine/core/logged_call.h"
#include "engine/ui/rect_transform.h"

namespace qylvane::menu {

void MainPageIndicatorItem::SetInfo(std::optional<int> turnTo, std::shared_ptr<const engine::Sprite> picture,
                                    float xPosition, float scale, float alpha) {
  index = turnTo;
  x = xPosition;
  if (buttonImage) buttonImage->SetRaycastTarget(index.has_value());
  // The picture's own size, scaled; the size itself rather than the transform's scale, so that what
  // takes the touches is what is drawn.
  engine::Vector2 size{kPictureSize, kPictureSize};
  // Has to be read before the sprite is moved into the image below. At scale 0.5 a 300 by 200
  // picture becomes 150 by 100, and an item without a usable picture 270 by 270.
  if (picture && picture->width > 0 && picture->height > 0) {
    size = {static_cast<float>(picture->width), static_cast<float>(picture->height)};
  }
  if (image) {
    image->SetSprite(std::move(picture));
    engine::Color c = image->color();
    c.a = alpha;
    image->SetColor(c);
  }
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  rect.SetAnchoredPosition({xPosition, 0});
  rect.SetSizeDelta({size.x * scale, size.y * scale});
}

void MainPageIndicatorItem::SetColor(engine::Color color) {
  if (!image) return;
  // The alpha belongs to the layout and is set in `SetInfo`, so a new tint must not undo the fade.
  color.a = image->color().a;
  image->SetColor(color);
}

void MainPageIndicatorItem::OnClick() {
  if (index && onClick) onClick(*index, x < 0);
}

void MainPageIndicator::Bind(const Carousel& carousel, const std::vector<std::string>& pictures,
                             std::function<void(int position, bool left)> turnTo) {
  carousel_ = &carousel;
  for (auto& held : spriteList_) held->Release();
  spriteList_.clear();
  for (const std::string& key : pictures) spriteList_.push_back(AssetStore::Current().Get<engine::Sprite>(key));
  for (const auto& item : indicatorList)
    if (item) item->onClick = turnTo;
}

void MainPageIndicator::OnDestroy() {
  for (auto& held : spriteList_) held->Release();
  spriteList_.clear();
}

void MainPageIndicator::UpdateSelectors(float centre, bool allowClick) {
  if (!carousel_) return;
  const auto slots = IndicatorLayout::Place(centre, allowClick, animCurve);
  for (size_t i = 0; i < slots.size(); ++i) {
    MainPageIndicatorItem* item = indicatorList[i].Get();
    if (!item) continue;
    const int page = carousel_->PageAt(slots[i].position);
    std::shared_ptr<const engine::Sprite> picture;
    if (page >= 0 && page < static_cast<int>(spriteList_.size())) picture = spriteList_[page]->Obj();
    item->SetInfo(slots[i].index, std::move(picture), slots[i].x, slots[i].scale, slots[i].alpha);
  }
}

void MainPageIndicator::SetColor(engine::Color color) {
  color_ = color;
  for (const auto& item : indicatorList)
    if (item) item->SetColor(color);
}

void MainPageIndicator::SetStatus(bool show) {
  // The cache starts true, so a first `SetStatus(true)` plays nothing. On a real change the
  // opposite tween is stopped first, so that the two do not run against each other.
  if (show == statusCache_) return;
  statusCache_ = show;
  if (TweenOneShootControl* other = (show ? hideAnim : showAnim).Get()) other->Stop();
  if (TweenOneShootControl* tween = (show ? showAnim : hideAnim).Get()) tween->Play();
}

}  // namespace qylvane::menu
