// The catalogue's record of one disc, the group the song selection shows levels in.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct DiscMetaInfo {
  std::string name;
  std::string shortName;
  int32_t requiredProduct = -1;
  // The product the unlock hint names the disc for; -1 = none.
  int32_t product = -1;
  // Sprite key of the disc's title picture; empty = none.
  std::string title;

  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("name", &DiscMetaInfo::name), engine::Field("shortName", &DiscMetaInfo::shortName),
        engine::Field("requiredProduct", &DiscMetaInfo::requiredProduct),
        engine::Field("product", &DiscMetaInfo::product), engine::Field("title", &DiscMetaInfo::title));
  }
};

}  // namespace qylvane
