/*
 * Works out the spend-money window's texts, button state and positions from plain numbers.
 */
#include "ui/popups/spend_money_display.h"

namespace qylvane {

SpendMoneyDisplay SpendMoneyDisplay::For(int32_t balance, int32_t count) {
  SpendMoneyDisplay d;
  d.moneyBefore = std::to_string(balance);
  // Subtracted in 64 bits so that it cannot overflow; 100 against a price of 250 gives "-150".
  d.moneyAfter = std::to_string(static_cast<int64_t>(balance) - count);
  d.notEnough = balance < count;
  d.confirmInteractable = !d.notEnough;
  return d;
}

float SpendMoneyDisplay::IconX(float iconMoveOffset, float beforeWidth) {
  return kIconRight - iconMoveOffset - beforeWidth;
}

float SpendMoneyDisplay::ChangeX(float iconX, float afterWidth) { return (kChangeRight - iconX - afterWidth) * 0.5f; }

}  // namespace qylvane
