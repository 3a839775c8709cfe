// The card templates, one per card layout ("qylcard." + the layout's name), and the catalogue loader
// that hands out a template entry by its key. Every card is 1385 x 2078 template units; the screens
// that show one scale its container. The layouts with a moving shadow take the shadow view.
#pragma once

#include <string>
#include <string_view>

#include "engine/assets/asset_loader.h"

namespace qylvane {

class CardTemplates {
 public:
  static constexpr float kWidth = 1385;
  static constexpr float kHeight = 2078;

  // Registers "qylcard.dusk", ".tide", ".aurora", ".ember" and ".StaticPlaceholder".
  static void Register();
  // The loader of the catalogue's "template" entries: the entry's key names a registered template; a
  // key without one fails the load.
  static engine::Result<engine::AnyAsset> LoadTemplateAsset(const engine::AssetSource& source);
};

}  // namespace qylvane
