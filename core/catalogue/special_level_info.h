// The catalogue's record of a special-event level: where it sits and the template object that carries
// the event's processor. The catalogue only holds the reference; the song selection instantiates it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct SpecialLevelInfo {
  std::string discName;
  int32_t musicIndex = 0;
  // Template key of the processor's object; empty = none.
  std::string processerPrefab;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("discName", &SpecialLevelInfo::discName),
                             engine::Field("musicIndex", &SpecialLevelInfo::musicIndex),
                             engine::Field("processerPrefab", &SpecialLevelInfo::processerPrefab));
  }
};

}  // namespace qylvane
