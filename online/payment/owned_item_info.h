// An owned item of the user record by global item id, with its amount; also what server answers drop.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct OwnedItemInfo {
  std::string itemAssetId;
  int32_t amount = 0;

  bool operator==(const OwnedItemInfo&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("itemAssetId", &OwnedItemInfo::itemAssetId),
                             engine::Field("amount", &OwnedItemInfo::amount));
  }
};

}  // namespace qylvane
