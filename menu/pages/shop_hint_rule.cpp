/*
 * Answers raise and wait from times alone, with `shown_` limiting each passed refresh to one
 * raise.
 */
#include "menu/pages/shop_hint_rule.h"

#include <algorithm>

namespace qylvane::menu {

ShopHintRule::Start ShopHintRule::AtStart(const std::string& stored, const std::string& current) {
  if (stored == current) return {};
  return {true, !stored.empty()};
}

ShopHintRule::Look ShopHintRule::Next(double secondsLeft) {
  // With 7200 seconds left the answer is a 3600-second wait.
  const double s = std::min(secondsLeft, kMaxWait);
  if (s > 0) {
    shown_ = false;
    return {false, s};
  }
  const bool raise = !shown_;
  shown_ = true;
  return {raise, kPassedWait};
}

}  // namespace qylvane::menu
