// What the card holder's pages hold, in order: the all-cards page groups the owned cards by the month
// (local time) they were received, newest month first, each group under a "yyyy / MM" header and its
// cards newest first; a set page lists the set's cards in set order, the owned ones by their entry,
// the missing ones as numbered placeholders ("001", ...) when the set asks for them. Cards whose time
// cannot be read come last on the all-cards page, under no header.
#pragma once

#include <string>
#include <vector>

#include "core/catalogue/static_cards_set.h"
#include "engine/text/date_time.h"
#include "online/neighbours/own_qylcard_info.h"

namespace qylvane {

class HolderPages {
 public:
  struct Entry {
    bool isHeader = false;
    std::string header;
    OwnQylcardInfo card;
    // The large view opens on a tap (not for placeholders).
    bool allowLarge = false;
  };

  static std::vector<Entry> AllCards(const std::vector<OwnQylcardInfo>& owned);
  static std::vector<Entry> SetPage(const StaticCardsSet& set, const std::vector<OwnQylcardInfo>& owned);
  // "yyyy / MM" of a local date-time.
  static std::string MonthHeader(engine::LocalDateTime at);
  // The placeholder entry of the set's card at index i.
  static OwnQylcardInfo Placeholder(const std::string& cardId, size_t index);
};

}  // namespace qylvane
