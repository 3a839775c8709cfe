// The shop good that play currently unlocks step by step, and how much of it play has earned.
#pragma once

#include <cstdint>

#include "engine/text/json_field.h"

namespace qylvane {

struct AutoUnlockinfo {
  // -1: none.
  int32_t current = -1;
  // 0..1: the share already earned, which lowers the good's dot price.
  float progress = 0.0f;

  bool operator==(const AutoUnlockinfo&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("current", &AutoUnlockinfo::current),
                             engine::Field("progress", &AutoUnlockinfo::progress));
  }
};

}  // namespace qylvane
