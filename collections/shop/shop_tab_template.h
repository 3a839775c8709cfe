// The user shop's page of the collections scene, built in code: the refresh bar, the scrolled list
// (rows, the last two entries side by side), the newcomer shop's six slots with its hint, and the views
// of the entries (illustration, bio pair, layout) with their price, buy button, sold mark and fades.
#pragma once

#include "collections/shop/collections_shop_tab_control.h"
#include "ui/kit/node.h"

namespace qylvane {

class ShopTabTemplate {
 public:
  static constexpr float kRowHeight = 300;

  static CollectionsShopTabControl& Build(kit::Node& contents);
  static ShopItem& BuildView(ShopRules::View view, engine::RectTransform& parent, int slot);
  static engine::RectTransform& BuildGroup(engine::RectTransform& parent, int row);
};

}  // namespace qylvane
