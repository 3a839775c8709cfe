// The exchange's confirmation window: the dot and coin balances before and after one exchange (500
// dots for 1 coin), with the confirm button usable only while there is a coin to spend. It follows
// every balance change while it is enabled; the purchase answer, not these numbers, sets the balances.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/popups/window_control.h"

namespace qylvane {

class BuyDotsWindowControl : public WindowControl {
 public:
  // What one exchange shows as gained and spent.
  static constexpr int32_t kDotsGained = 500;
  static constexpr int32_t kCoinsSpent = 1;

  // Scene data.
  engine::Ref<engine::Button> confirmButton;
  engine::Ref<engine::Text> dotsBeforeText;
  engine::Ref<engine::Text> dotsAfterText;
  engine::Ref<engine::Text> coinBeforeText;
  engine::Ref<engine::Text> coinAfterText;
  // The coins-after text's colour when there is no coin.
  engine::Color notEnoughColor{1.0f, 0.35f, 0.35f, 1.0f};
  engine::Ref<engine::RectTransform> dotChange;
  engine::Ref<engine::RectTransform> coinChange;
  engine::Ref<engine::RectTransform> dotIcon;
  engine::Ref<engine::RectTransform> coinIcon;
  // Kept between an icon and its before-text.
  float iconMoveOffset = 0;

  void RefreshDisplay();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace qylvane
