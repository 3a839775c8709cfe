// The records the card exchange sends and receives over the game socket, as JSON by their field names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/qylcard_info.h"
#include "engine/text/json_field.h"
#include "online/neighbours/own_qylcard_info.h"

namespace qylvane {

struct UpdateUsersParams {
  std::vector<std::string> users;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("users", &UpdateUsersParams::users)); }
};

struct StaticCardParams {
  std::vector<std::string> cards;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("cards", &StaticCardParams::cards)); }
};

// A card of another player met in the exchange (or a static card: its id and name, no token).
struct ReceivedCardInfo {
  std::string userId;
  std::string userName;
  std::optional<std::string> token;
  QylcardInfo qylcard;

  // The display copy the screen shows, stamped with the local time; it never enters the collection.
  OwnQylcardInfo ToOwnQylcardInfo() const;

  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("userId", &ReceivedCardInfo::userId), engine::Field("userName", &ReceivedCardInfo::userName),
        engine::Field("token", &ReceivedCardInfo::token), engine::Field("qylcard", &ReceivedCardInfo::qylcard));
  }
};

struct ReceivedCardParams {
  std::vector<ReceivedCardInfo> cards;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("cards", &ReceivedCardParams::cards)); }
};

}  // namespace qylvane
