// The store-review record: the review server's address and pass, sent as headers, and the review
// account that logs in by itself. Read only by review builds; a release build never fetches it.
#pragma once

#include <optional>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct ReviewConfig {
  std::optional<std::string> host;
  std::optional<std::string> pass;
  std::optional<std::string> email;
  std::optional<std::string> password;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("host", &ReviewConfig::host), engine::Field("pass", &ReviewConfig::pass),
                             engine::Field("email", &ReviewConfig::email),
                             engine::Field("password", &ReviewConfig::password));
  }
};

}  // namespace qylvane
