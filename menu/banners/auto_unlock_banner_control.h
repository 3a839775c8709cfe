// The banner of the track the player is unlocking by play: the track's name and picture and the share
// still to go. It can show while the user's current auto-unlock product exists, its pre-task is done and
// it names a level of the catalogue; a product that names no level only keeps the banner hidden (the
// user's auto-unlock state is the server's and a display never changes it).
#pragma once

#include <memory>

#include "core/assets/addressable_image_loader.h"
#include "core/catalogue/level.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/banners/banner_control_base.h"

namespace qylvane::menu {

class AutoUnlockBannerControl : public BannerControlBase {
 public:
  engine::Ref<AddressableImageLoader> addressableImageLoader;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> progressMask;

  bool CanShow() const override;
  void OnUpdateDisplay() override;

  // The level the current auto-unlock product unlocks; null when there is none.
  static std::shared_ptr<Level> TargetLevel();
};

}  // namespace qylvane::menu
