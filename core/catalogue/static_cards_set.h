// One set of static (built-in) player cards, as the card holder groups them.
#pragma once

#include <string>
#include <vector>

#include "engine/text/json_field.h"

namespace qylvane {

struct StaticCardsSet {
  std::string setId;
  // Locale key of the set's name.
  std::string name;
  // Sprite key of the set's icon.
  std::string icon;
  bool showPlaceholder = false;
  std::vector<std::string> cards;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("setId", &StaticCardsSet::setId),
                             engine::Field("name", &StaticCardsSet::name), engine::Field("icon", &StaticCardsSet::icon),
                             engine::Field("showPlaceholder", &StaticCardsSet::showPlaceholder),
                             engine::Field("cards", &StaticCardsSet::cards));
  }
};

}  // namespace qylvane
