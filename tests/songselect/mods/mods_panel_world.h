// The mods panel on a booted world: a logged-in player with a shop selling the six mods (300 dots
// each, product 6 left out of the shop where a case needs an unknown product) and the panel's own
// product 10019, owning what the case says, with the panel placed on a screen canvas of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/templates.h"
#include "songselect/mods/mods_control.h"
#include "songselect/mods/mods_template.h"
#include "tests/songselect/scene/level_select_world.h"
#include "ui/kit/node.h"

namespace qylvane::testing {

inline QylvaneProductInfo ModGood(int32_t id, int32_t dots) {
  QylvaneProductInfo good;
  good.id = id;
  PurchaseCosts cost;
  cost.type = "dot";
  cost.amount = dots;
  good.costs = {cost};
  good.onSalePercent = 1;
  good.getLimit = 1;
  return good;
}

class ModsPanelWorld {
 public:
  explicit ModsPanelWorld(const std::vector<int32_t>& owned, bool sellHide = true) {
    QylvaneProductEvent shop;
    for (int32_t id = 2; id <= 7; ++id)
      if (sellHide || id != 6) shop.goods.push_back(ModGood(id, 300));
    shop.goods.push_back(ModGood(ModTable::kPanelProduct, 0));
    w.user->getProducts = {shop};
    w.user->dot = 1000;
    for (int32_t id : owned) w.user->getOwnProducts.push_back(OwnedProductInfo{id, 1});
    PaymentService::Init(w.user);
  }

  // A new panel on the screen, as the song selection places one each time it opens.
  ModsControl* Open() {
    if (!screen) {
      screen = &w.world.Create("ModsScreen");
      kit::Node root(*screen);
      root.ScreenCanvas(kit::SortingLayer::Screen);
      root.Image("Background", kit::Fill(), kit::Theme::Game().colours.field);
    }
    if (panel) engine::Destroy(panel);
    panel = engine::Instantiate(ModsTemplate::kPanelKey, screen);
    EXPECT_TRUE(panel);
    kit::Node(*panel).Place(kit::TopLeft({60, -300}, {ModTable::kCount * ModPanelRules::kSlot, 120}));
    w.world.Step();
    return panel ? panel->GetComponent<ModsControl>() : nullptr;
  }

  // A path under the panel: "Panel" (the plate) or "Panel/Buttons/Mirror/Face".
  bool Tap(const std::string& path) {
    const bool tapped = w.ui.Tap("ModsScreen/ModsPanel/" + path);
    w.world.Step();
    return tapped;
  }
  static bool TapPopup(engine::testing::WidgetDriver& ui, const std::string& button) {
    return ui.Tap("Popup.SpendMoney/Panel/Buttons/" + button);
  }

  LevelSelectWorld w;
  engine::GameObject* screen = nullptr;
  engine::GameObject* panel = nullptr;
};

}  // namespace qylvane::testing
