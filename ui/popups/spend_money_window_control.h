// The spend-money confirmation: the item's name, the price in coins or dots, the balance before and
// after, and a confirm button that can be pressed only while the balance covers the price. It follows
// balance changes while it is enabled. Submits true for confirm, false for cancel and the back key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/event_list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/popups/window_control.h"

namespace qylvane {

class SpendMoneyWindowControl : public WindowControl {
 public:
  using BoolCallback = std::function<void(bool confirm)>;

  // Scene data.
  engine::Ref<engine::Button> confirmButton;
  engine::Ref<engine::Text> moneyBeforeText;
  engine::Ref<engine::Text> moneyAfterText;
  engine::Color notEnoughColor{1.0f, 0.35f, 0.35f, 1.0f};
  engine::Ref<engine::RectTransform> dotChange;
  engine::Ref<engine::RectTransform> dotIcon;
  engine::Ref<engine::RectTransform> coinIcon;
  float iconMoveOffset = 0;
  engine::Ref<engine::GameObject> dotBar;
  engine::Ref<engine::GameObject> coinBar;

  int32_t count = 0;
  bool isCoin = false;
  // The submitted answer.
  bool confirm = false;
  BoolCallback onComplete;

  void SetWindow(int32_t count, bool isCoin, const std::string& itemName, BoolCallback onComplete);
  void RefreshDisplay();
  void Submit(int32_t result) override;

  // Runs the continuation with `confirm` once the window is submitted.
  void Await(std::function<void(bool confirm)> continuation);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::EventList<>::Id balanceListener_ = 0;
};

}  // namespace qylvane
