// The small page indicator under the carousel: four page pictures placed by their distance from the
// centred page (IndicatorLayout), tinted with the page colour; the two direct neighbours of a settled
// page turn there when clicked. The menu feeds it the centre every frame and says how to turn.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/asset_store.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/animation_curve.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "menu/carousel/carousel.h"
#include "menu/pages/indicator_layout.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane::menu {

class MainPageIndicatorItem : public engine::Behaviour {
 public:
  // The size of a page picture without one at hand.
  static constexpr float kPictureSize = 540;

  engine::Ref<engine::Image> image;
  engine::Ref<engine::Image> buttonImage;
  std::optional<int> index;
  // The picture's x as last placed (left of the centre when negative).
  float x = 0;
  // Called with the item's index and whether it stands left of the centre.
  std::function<void(int index, bool left)> onClick;

  void SetInfo(std::optional<int> turnTo, std::shared_ptr<const engine::Sprite> picture, float xPosition, float scale,
               float alpha);
  void SetColor(engine::Color color);
  void OnClick();
};

class MainPageIndicator : public engine::Behaviour {
 public:
  using SpriteRef = AssetStore::AssetRef<engine::Sprite>;

  // Scene data.
  engine::AnimationCurve animCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Ref<TweenOneShootControl> showAnim;
  engine::Ref<TweenOneShootControl> hideAnim;
  std::array<engine::Ref<MainPageIndicatorItem>, IndicatorLayout::kSlots> indicatorList;

  // The carousel whose pages it shows, the sprite keys of the pages in page order, and the turn a
  // click asks for (the position to glide to, and whether the item was left of the centre).
  void Bind(const Carousel& carousel, const std::vector<std::string>& pictures,
            std::function<void(int position, bool left)> turnTo);

  void UpdateSelectors(float centre, bool allowClick);
  void SetColor(engine::Color color);
  void SetStatus(bool show);

 protected:
  void OnDestroy() override;

 private:
  const Carousel* carousel_ = nullptr;
  std::vector<std::shared_ptr<SpriteRef>> spriteList_;
  engine::Color color_ = engine::Color::White();
  bool statusCache_ = true;
};

}  // namespace qylvane::menu
