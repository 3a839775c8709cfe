// The song selection booted on the demo catalogue with the second song (emberline) on sale for dots,
// its locked-song panel opened by a tap, and a scripted finger to press and hold its purchase button.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "songselect/lock/unlock_song_info_control.h"
#include "tests/songselect/grid/scripted_fingers.h"
#include "tests/songselect/scene/level_select_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::testing {

class LockedPanelWorld {
 public:
  static constexpr int32_t kProduct = 901;

  struct Sale {
    int32_t price = 100;
    int32_t dots = 500;
    std::string preTask;
  };

  explicit LockedPanelWorld(Sale sale) {
    QylvaneProductEvent shop;
    QylvaneProductInfo emberline;
    emberline.id = kProduct;
    emberline.content = "emberline";
    emberline.onSalePercent = 1.0f;
    emberline.costs = {{"dot", sale.price}};
    emberline.preTask = sale.preTask;
    shop.goods.push_back(emberline);
    w.user->getProducts = {shop};
    w.user->dot = sale.dots;
    PaymentService::Init(w.user);
  }
  LockedPanelWorld() : LockedPanelWorld(Sale{}) {}

  // Enters the screen and opens emberline's panel; steps until its length routine let go of the screen.
  UnlockSongInfoControl* Open() {
    screen = w.Enter();
    if (!screen || !w.TapTile("emberline")) return nullptr;
    EXPECT_TRUE(w.world.StepUntil([] { return !TouchBlocker::Blocked(); }, 600)) << "the length routine ends";
    w.world.runtime().Get<engine::Input>().SetSource(fingers);
    return screen->unlockSongInfoControl.Get();
  }

  engine::Vector2 ButtonCentre() {
    return w.ui.CentreOf(*engine::testing::WidgetDriver::Find("LevelSelect/LockedPanel/Panel/Purchase")).value();
  }
  void Press() {
    fingers->Put(0, engine::TouchPhase::Began, ButtonCentre());
    w.world.Step();
  }
  void Release() {
    fingers->Put(0, engine::TouchPhase::Ended, ButtonCentre());
    w.world.Step();
  }
  static std::string Text(const engine::Ref<engine::Text>& text) { return LevelSelectWorld::TextOf(text); }
  // Counts held of the plain touch layer and of the back lock.
  static std::pair<int32_t, int32_t> Locks() {
    return {TouchBlocker::normalLock().count(), BottomBar::BackLock().count()};
  }

  LevelSelectWorld w;
  LevelSelectControl* screen = nullptr;
  std::shared_ptr<ScriptedFingers> fingers = std::make_shared<ScriptedFingers>();
};

}  // namespace qylvane::testing
