// A player card received by exchange (or a static card merged into the list): its serial, who gave
// it, when, and the card.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/catalogue/qylcard_info.h"
#include "engine/text/date_time.h"
#include "engine/text/json_field.h"

namespace qylvane {

struct OwnQylcardInfo {
  // The server's serial of the exchange (higher is later); kStaticSerial for a static card.
  static constexpr int32_t kStaticSerial = -1;

  int32_t cardSerial = 0;
  std::string userId;
  std::string userName;
  std::string exchangeTime;
  QylcardInfo qylcard;

  // `exchangeTime` as a local date-time, parsed on the first read and kept; none when unreadable.
  std::optional<engine::LocalDateTime> ExchangeTime() const;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("cardSerial", &OwnQylcardInfo::cardSerial),
                             engine::Field("userId", &OwnQylcardInfo::userId),
                             engine::Field("userName", &OwnQylcardInfo::userName),
                             engine::Field("exchangeTime", &OwnQylcardInfo::exchangeTime),
                             engine::Field("qylcard", &OwnQylcardInfo::qylcard));
  }

  // The parsed time, kept after the first read (not serialised).
  mutable std::optional<std::optional<engine::LocalDateTime>> _exchangeTime;
};

}  // namespace qylvane
