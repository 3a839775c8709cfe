// The banner templates built in code ("banner." + id): the auto-unlock banner (the track's picture, its
// name and the progress still to go) and the picture banners, each showing its own downloaded picture
// ("bannerImage." + id, or + "." + language for a localised one). A banner is a 960 x 300 plate at the
// top of the banner band, faded out until the pass shows it.
#pragma once

#include <string>

#include "engine/core/game_object.h"

namespace qylvane::menu {

class BannerTemplates {
 public:
  static void Register();
  static void BuildAutoUnlock(engine::GameObject& root);
  static void BuildPicture(engine::GameObject& root, const std::string& id, bool localised);
};

}  // namespace qylvane::menu
