// A static card the player owns: its card id and when it was obtained.
#pragma once

#include <optional>
#include <string>

#include "engine/text/date_time.h"
#include "engine/text/json_field.h"

namespace qylvane {

struct OwnStaticQylcardInfo {
  std::string cardId;
  std::string exchangeTime;

  // `exchangeTime` as a local date-time, parsed on the first read and kept; none when it is not a
  // date-time (such an entry sorts after every dated one).
  std::optional<engine::LocalDateTime> ExchangeTime() const;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("cardId", &OwnStaticQylcardInfo::cardId),
                             engine::Field("exchangeTime", &OwnStaticQylcardInfo::exchangeTime));
  }

  // The parsed time, kept after the first read (not serialised).
  mutable std::optional<std::optional<engine::LocalDateTime>> _exchangeTime;
};

// A server's or an exchange's time text as a local date-time: "Z" and offsets are moved to the device's
// local time, a text without a zone is local already; none when it is not a date-time.
std::optional<engine::LocalDateTime> ParseExchangeTime(const std::string& text);

}  // namespace qylvane
