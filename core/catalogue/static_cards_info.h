// One static (built-in) player card: its id, name and the card itself.
#pragma once

#include <string>

#include "core/catalogue/qylcard_info.h"
#include "engine/text/json_field.h"

namespace qylvane {

struct StaticCardsInfo {
  std::string cardId;
  std::string cardName;
  QylcardInfo qylcard;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("cardId", &StaticCardsInfo::cardId),
                             engine::Field("cardName", &StaticCardsInfo::cardName),
                             engine::Field("qylcard", &StaticCardsInfo::qylcard));
  }
};

}  // namespace qylvane
