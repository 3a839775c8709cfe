// A player card received by exchange: its serial, who gave it, when, and the card.
#pragma once

#include <cstdint>
#include <string>

#include "core/catalogue/qylcard_info.h"
#include "engine/text/json_field.h"

namespace qylvane {

struct OwnQylcardInfo {
  int32_t cardSerial = 0;
  std::string userId;
  std::string userName;
  std::string exchangeTime;
  QylcardInfo qylcard;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("cardSerial", &OwnQylcardInfo::cardSerial),
                             engine::Field("userId", &OwnQylcardInfo::userId),
                             engine::Field("userName", &OwnQylcardInfo::userName),
                             engine::Field("exchangeTime", &OwnQylcardInfo::exchangeTime),
                             engine::Field("qylcard", &OwnQylcardInfo::qylcard));
  }
};

}  // namespace qylvane
