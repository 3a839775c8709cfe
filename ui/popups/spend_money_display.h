// What the spend-money window shows for a balance and a price: the balance before and after (which may
// be negative), whether the confirm button may be pressed, whether the after value takes the
// not-enough colour, and where the currency icon and the change mark sit. The window feeds it the
// preferred widths of its two texts.
#pragma once

#include <cstdint>
#include <string>

namespace qylvane {

struct SpendMoneyDisplay {
  // The layout's fixed points, in canvas units.
  static constexpr float kIconRight = 265;
  static constexpr float kChangeRight = 281;

  std::string moneyBefore;
  std::string moneyAfter;
  bool confirmInteractable = true;
  bool notEnough = false;

  static SpendMoneyDisplay For(int32_t balance, int32_t count);
  // The icons' anchored x: left of the before text, iconMoveOffset further.
  static float IconX(float iconMoveOffset, float beforeWidth);
  // The change mark's anchored x: centred in what the icon and the after text leave.
  static float ChangeX(float iconX, float afterWidth);
};

}  // namespace qylvane
