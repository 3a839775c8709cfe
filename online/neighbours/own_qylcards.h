// The cards the player owns: those received by exchange and the static cards, with the serial of the
// newest exchanged card seen (the read mark). Kept in the user record.
//
// SortQylcards merges the owned static cards into the list and orders it newest first. Entries made
// from static cards carry the serial -1; a merge first drops the entries an earlier merge made, so a
// second sort never doubles them, and the new-card test and the read mark look at the highest serial
// of an exchanged card, never at a static entry's -1.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/static_cards_info_asset.h"
#include "engine/text/json_field.h"
#include "online/neighbours/own_qylcard_info.h"
#include "online/neighbours/own_static_qylcard_info.h"

namespace qylvane {

struct OwnQylcards {
  std::vector<OwnQylcardInfo> qylcards;
  std::vector<OwnStaticQylcardInfo> staticQylcards;
  int32_t readed = 0;

  // The highest serial of an exchanged card; none without one.
  std::optional<int32_t> NewestSerial() const;
  // Whether an exchanged card is newer than the read mark.
  bool HasNew() const;
  // Drops earlier static entries, appends one per owned static card the asset defines (others are
  // left out), and orders the list by exchange time, latest first; unreadable times go last.
  void SortQylcards(const StaticCardsInfoAsset& asset);

  // Sends the read mark of the newest card (reply callback: the mark moves there) through `send`; the
  // game-server command by default.
  using ReadSender = std::function<void(int32_t readed, std::function<void()> onReply)>;
  // Moves the read mark to the newest exchanged card once the server took it; nothing to send when it
  // is there already. A failed request leaves the mark, so the next call sends again.
  void ReadAll(const ReadSender& send = {});

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("qylcards", &OwnQylcards::qylcards),
                             engine::Field("staticQylcards", &OwnQylcards::staticQylcards),
                             engine::Field("readed", &OwnQylcards::readed));
  }
};

}  // namespace qylvane
