// A catalogue-family record of an unlock key; kept for its stored form, read by no part of the game.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct KeyInfo {
  std::string id;
  int32_t type = 0;
  int32_t maxUnlockTimes = 0;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("id", &KeyInfo::id), engine::Field("type", &KeyInfo::type),
                             engine::Field("maxUnlockTimes", &KeyInfo::maxUnlockTimes));
  }
};

}  // namespace qylvane
