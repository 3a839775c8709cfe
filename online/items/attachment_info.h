// One grant of a global item id with a count: a mail attachment, a challenge drop, an item of the
// "read_mail" answer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct AttachmentInfo {
  std::string itemId;
  int32_t num = 0;

  bool operator==(const AttachmentInfo&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("itemId", &AttachmentInfo::itemId),
                             engine::Field("num", &AttachmentInfo::num));
  }
};

}  // namespace qylvane
