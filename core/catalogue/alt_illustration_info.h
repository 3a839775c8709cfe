// The catalogue's record of an alternative illustration of a level, collected as an item.
#pragma once

#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct AltIllustrationInfo {
  std::string id;
  std::string artist;
  std::string name;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("id", &AltIllustrationInfo::id),
                             engine::Field("artist", &AltIllustrationInfo::artist),
                             engine::Field("name", &AltIllustrationInfo::name));
  }
};

}  // namespace qylvane
