// One tile of the items-received panel: the icon of its kind (dot, coin, illustration, layout, bio or a
// track's cover, loaded by the track's illustration id), its name and count, or for the overflow tile
// how many more items there are; it pops in after a delay.
#pragma once

#include "core/assets/addressable_image_loader.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "online/items/visible_item_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class GetItemDispItemControl : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::GameObject> dot, coin, art, layout, bio, track;
  engine::Ref<AddressableImageLoader> trackCoverLoader;
  engine::Ref<engine::GameObject> count;
  engine::Ref<engine::Text> countText;
  engine::Ref<engine::Text> overflowText;
  engine::Ref<engine::Text> itemName;
  engine::Ref<engine::Image> backgroundImage;
  engine::Ref<TweenOneShootControl> anim1, anim2;

  // False (logged, nothing shown) for a track whose level the catalogue lacks.
  bool SetInfo(const VisibleItemInfo& info, engine::Color backgroundColor);
  void PlayIntroAnim(float delay);
};

}  // namespace qylvane
