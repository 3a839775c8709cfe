// The JSON forms of the asset store's replacement records, as the catalogue stores them.
#pragma once

#include "core/assets/resource_replacement_info.h"
#include "engine/text/json_field.h"

namespace engine {

template <>
struct JsonDescription<qylvane::ResourceReplacementPair> {
  static constexpr auto Fields() {
    return FieldList(Field("oldKey", &qylvane::ResourceReplacementPair::oldKey),
                     Field("newKey", &qylvane::ResourceReplacementPair::newKey));
  }
};

template <>
struct JsonDescription<qylvane::ResourceReplacementInfo> {
  static constexpr auto Fields() {
    return FieldList(Field("withFeature", &qylvane::ResourceReplacementInfo::withFeature),
                     Field("pairs", &qylvane::ResourceReplacementInfo::pairs));
  }
};

}  // namespace engine
