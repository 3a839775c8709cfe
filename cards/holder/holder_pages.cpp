/*
 * Turns the owned list into the flat entry lists that the pages show. AllCards() sorts the dated
 * cards and puts a header in wherever the month changes; SetPage() goes by the set's ids and looks
 * each one up among the owned cards. Entries hold copies of the cards, so they stay valid when the
 * owned list is replaced.
 */
#include "cards/holder/holder_pages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>

#include "cards/card/card_keys.h"

namespace qylvane {
namespace {

using std::chrono::year_month_day;

// The day is set to 1 so that dates of the same month compare equal: 3 May and 17 May both become
// 1 May.
std::optional<year_month_day> MonthOf(const OwnQylcardInfo& card) {
  const auto at = card.ExchangeTime();
  if (!at) return std::nullopt;
  const year_month_day day{std::chrono::floor<std::chrono::days>(*at)};
  return year_month_day{day.year(), day.month(), std::chrono::day{1}};
}

}  // namespace

std::string HolderPages::MonthHeader(engine::LocalDateTime at) {
  const year_month_day day{std::chrono::floor<std::chrono::days>(at)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d / %02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()));
  return text;
}

std::vector<HolderPages::Entry> HolderPages::AllCards(const std::vector<OwnQylcardInfo>& owned) {
  // Pointers into the caller's list, so that sorting moves no card; the cards are copied only when
  // their entries are made.
  std::vector<const OwnQylcardInfo*> dated, undated;
  for (const OwnQylcardInfo& card : owned) (card.ExchangeTime() ? dated : undated).push_back(&card);
  // Newest first; equal times keep the list's order.
  std::stable_sort(dated.begin(), dated.end(), [](const OwnQylcardInfo* a, const OwnQylcardInfo* b) {
    return *a->ExchangeTime() > *b->ExchangeTime();
  });
  std::vector<Entry> entries;
  std::optional<year_month_day> month;
  for (const OwnQylcardInfo* card : dated) {
    const std::optional<year_month_day> own = MonthOf(*card);
    // The month starts empty, so the first dated card gets a header. Since the cards are sorted, a
    // month forms a single run: 3 May, 20 April, 2 April give header, card, header, card, card.
    if (own != month) {
      month = own;
      entries.push_back({true, MonthHeader(std::chrono::sys_days{*own}), {}, false});
    }
    entries.push_back({false, {}, *card, true});
  }
  for (const OwnQylcardInfo* card : undated) entries.push_back({false, {}, *card, true});
  return entries;
}

// The number is the place in the set counted from 1: index 0 gives "001#", index 11 gives "012#".
OwnQylcardInfo HolderPages::Placeholder(const std::string& cardId, size_t index) {
  OwnQylcardInfo card;
  card.cardSerial = OwnQylcardInfo::kStaticSerial;
  card.userId = cardId;
  char name[16];
  std::snprintf(name, sizeof name, "%03zu#", index + 1);
  card.userName = name;
  card.qylcard.layoutId = CardKeys::kPlaceholderLayout;
  return card;
}

std::vector<HolderPages::Entry> HolderPages::SetPage(const StaticCardsSet& set,
                                                     const std::vector<OwnQylcardInfo>& owned) {
  std::vector<Entry> entries;
  for (size_t i = 0; i < set.cards.size(); ++i) {
    const std::string& id = set.cards[i];
    const auto found =
        std::find_if(owned.begin(), owned.end(), [&](const OwnQylcardInfo& c) { return c.userId == id; });
    if (found != owned.end()) {
      entries.push_back({false, {}, *found, true});
    } else if (set.showPlaceholder) {
      // The index counts owned cards too, so if only the first and third cards are missing, they
      // show as "001#" and "003#".
      entries.push_back({false, {}, Placeholder(id, i), false});
    }
  }
  return entries;
}

}  // namespace qylvane
