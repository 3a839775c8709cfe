// Shows one of the player's balances (coins or dots) as a plain decimal integer on its object's text,
// kept current while enabled by listening to balance changes.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace qylvane::behaviours {

enum class MoneyType : int32_t { Coin = 0, Dot = 1 };

class MoneyDisplay : public engine::Behaviour {
 public:
  MoneyType type = MoneyType::Coin;
  // Taken from its object at start; may be set beforehand.
  engine::Ref<engine::Text> text;

  // Writes the balance of `type`; any other type writes nothing.
  void ShowMoney();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace qylvane::behaviours
