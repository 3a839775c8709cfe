// The catalogue's record of a level's cover illustration; its id is also the cover's sprite key.
#pragma once

#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct IllustrationInfo {
  std::string id;
  std::string artist;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("id", &IllustrationInfo::id),
                             engine::Field("artist", &IllustrationInfo::artist));
  }
};

}  // namespace qylvane
