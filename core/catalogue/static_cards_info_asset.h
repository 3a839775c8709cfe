// The static card sets that the catalogue carries for the card holder; the catalogue only holds them.
#pragma once

#include <vector>

#include "core/catalogue/static_cards_info.h"
#include "core/catalogue/static_cards_set.h"
#include "engine/text/json_field.h"

namespace qylvane {

struct StaticCardsInfoAsset {
  std::vector<StaticCardsSet> cardsSets;
  std::vector<StaticCardsInfo> staticCardsInfo;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("cardsSets", &StaticCardsInfoAsset::cardsSets),
                             engine::Field("staticCardsInfo", &StaticCardsInfoAsset::staticCardsInfo));
  }
};

}  // namespace qylvane
