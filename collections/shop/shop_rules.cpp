/*
 * Answers the shop's questions from an id's prefix, its place in the list and the records passed
 * in, and keeps no state. Ownership, the newcomer count, grants and flags all take a bio id apart
 * through SplitPair, so the title suffixes are defined there alone. RefreshCountdown and
 * CountdownWait belong together: one gives the text for the time left, the other the pause until
 * that text is out of date.
 */
#include "collections/shop/shop_rules.h"

#include <algorithm>

namespace qylvane {

namespace {

bool Holds(const std::vector<OwnedItemInfo>& items, const std::string& id, bool needAmount) {
  // An empty id is the missing half of a pair and must never match.
  if (id.empty()) return false;
  return std::any_of(items.begin(), items.end(), [&](const OwnedItemInfo& item) {
    return item.itemAssetId == id && (!needAmount || item.amount > 0);
  });
}

}  // namespace

// "bio.a;bio.b" gives "bio.a.1" and "bio.b.2"; "bio.a" gives "bio.a.1" and an empty second. An
// empty half gets no suffix, so callers can test it with empty().
ShopRules::Pair ShopRules::SplitPair(const std::string& id) {
  const size_t split = id.find(';');
  if (split == std::string::npos) return {id + ".1", ""};
  const std::string a = id.substr(0, split);
  const std::string b = id.substr(split + 1);
  return {a.empty() ? std::string() : a + ".1", b.empty() ? std::string() : b + ".2"};
}

bool ShopRules::Owned(const std::string& id, const std::vector<OwnedItemInfo>& items) {
  if (!IsBioPair(id)) return Holds(items, id, false);
  const Pair pair = SplitPair(id);
  return Holds(items, pair.first, true) || Holds(items, pair.second, true);
}

int ShopRules::NewcomerOwned(const std::vector<UserShopItem>& newcomer, const std::vector<OwnedItemInfo>& items) {
  int owned = 0;
  for (const UserShopItem& item : newcomer) {
    if (IsBioPair(item.id)) {
      const Pair pair = SplitPair(item.id);
      // The bool adds 0 or 1, so a pair counts once even when both titles are held.
      owned += Holds(items, pair.first, true) || Holds(items, pair.second, true);
    } else {
      // Stricter than Owned: a record with amount 0 marks the item sold but doesn't count here.
      owned += Holds(items, item.id, true);
    }
  }
  return owned;
}

int ShopRules::NewcomerSlotsFilled(const std::vector<UserShopItem>& newcomer) {
  return std::min(static_cast<int>(newcomer.size()), kNewcomerSlots);
}

std::vector<ShopRules::Placed> ShopRules::Layout(const std::vector<UserShopItem>& shop) {
  std::vector<Placed> placed;
  const size_t grouped = std::min<size_t>(2, shop.size());
  for (size_t i = 0; i < shop.size(); ++i) {
    const std::string& id = shop[i].id;
    // With five entries, 0 to 2 become rows and 3 and 4 go to the group. A single entry gives 0 +
    // 1 < 1, which is false, so it is grouped too.
    if (i + grouped < shop.size()) {
      placed.push_back({IsBioPair(id) ? View::BioPair : View::VerticalIllustration, false});
    } else {
      placed.push_back({id.rfind("layout.", 0) == 0 ? View::Layout : View::HorizontalIllustration, true});
    }
  }
  return placed;
}

ShopRules::Tab ShopRules::AfterPurchase(const std::string& id) {
  if (IsBioPair(id)) return Tab::Bio;
  if (id.rfind("layout.", 0) == 0) return Tab::Layout;
  return Tab::Illustration;
}

std::vector<std::string> ShopRules::Grants(const std::string& id) {
  if (!IsBioPair(id)) return {id};
  const Pair pair = SplitPair(id);
  std::vector<std::string> grants;
  for (const std::string& title : {pair.first, pair.second})
    if (!title.empty()) grants.push_back(title);
  return grants;
}

std::string ShopRules::FlaggedId(const std::string& id) { return IsBioPair(id) ? SplitPair(id).second : id; }

ShopRules::RefreshText ShopRules::RefreshCountdown(engine::LocalDateTime refresh, engine::LocalDateTime now) {
  using namespace std::chrono;
  const auto span = refresh - now;
  // Also covers a refresh time that has already passed, where the span is negative.
  if (span < minutes(1)) return {"collections.shop.refreshTimeMinute", {}};
  if (span < days(1)) {
    const auto h = duration_cast<hours>(span);
    const auto m = duration_cast<minutes>(span - h);
    return {"collections.shop.refreshTimeHour", {h.count(), m.count()}};
  }
  const auto d = duration_cast<days>(span);
  // Minutes are dropped once a day or more is left: 1 day 3 h 20 min gives {1, 3}.
  const auto h = duration_cast<hours>(span - d);
  return {"collections.shop.refreshTimeDay", {d.count(), h.count()}};
}

double ShopRules::CountdownWait(engine::LocalDateTime refresh, engine::LocalDateTime now) {
  using namespace std::chrono;
  const auto span = duration_cast<milliseconds>(refresh - now);
  // With 2:05:20 left the wait is 20.5 s, which leaves 2:04:59.5, so the next text reads 4 minutes
  // instead of 5. The half second carries the update past the minute's edge.
  const auto withinMinute = span % minutes(1);
  return static_cast<double>(withinMinute.count()) / 1000.0 + 0.5;
}

ShopRules::Refusal ShopRules::RefusalOf(int32_t code) {
  Refusal refusal;
  refusal.notEnoughAnimation = code == kNotEnoughMoney;
  refusal.networkError = code < 0;
  refusal.refetch = code == kNotInShop;
  return refusal;
}

}  // namespace qylvane
