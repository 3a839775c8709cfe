// A JSON list read as a record: one field, `list`.
#pragma once

#include <vector>

#include "engine/text/json_field.h"

namespace qylvane {

template <class T>
struct DataList {
  std::vector<T> list;

  static constexpr auto Fields() { return engine::FieldList(engine::Field("list", &DataList::list)); }
};

}  // namespace qylvane
