// The cards the user received by exchange and the static cards held, with how many have been seen.
// Kept in the user record; the card screens own its meaning.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/json_field.h"
#include "online/neighbours/own_qylcard_info.h"

namespace qylvane {

struct OwnQylcards {
  std::vector<OwnQylcardInfo> qylcards;
  // Item ids of the static cards held.
  std::vector<std::string> staticQylcards;
  int32_t readed = 0;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("qylcards", &OwnQylcards::qylcards),
                             engine::Field("staticQylcards", &OwnQylcards::staticQylcards),
                             engine::Field("readed", &OwnQylcards::readed));
  }
};

}  // namespace qylvane
