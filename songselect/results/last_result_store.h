// The last play of each chart, kept per user as the LastResult's JSON under the chart id followed by
// the user id. The reader is tolerant: a text that does not read as a LastResult counts as no last
// play, and a timing histogram shorter than its 19 bins reads with the missing bins as zeros.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/save/last_result.h"

namespace qylvane {

class LastResultStore {
 public:
  // Writes the record and returns the JSON text it stored.
  static std::string Save(const std::string& chartId, const std::string& userId, const LastResult& result);
  static std::optional<LastResult> Load(const std::string& chartId, const std::string& userId);
  static std::optional<LastResult> Read(std::string_view json);
};

}  // namespace qylvane
