// The shop commands: purchases of the product table (priced as the client prices them, applied once per
// order id), and the user shop: a list drawn per player from the world's pools, drawn anew at each
// refresh time and once a period on request, beside the world's newcomer list; bought entries stay
// listed (the client shows them sold), and a bio pair "bio.a;bio.b" grants "bio.a.1" and "bio.b.2".
#include "devserver/commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <optional>
#include <utility>

#include "devserver/user_session.h"

namespace devserver {

namespace {

Json Purchase(UserSession& s, const Json& body) {
  auto& user = s.User();
  const int goodId = Field<int>(body, "goodId", 0);
  const auto good = s.Catalogue().FindGood(goodId);
  if (!good) throw Refusal{400, 1, "no such good"};
  if (!s.PreTaskMet(good->preTask)) throw Refusal{400, 2, "the good's pre-task is not met"};
  if (good->getLimit >= 0 && s.Store().ProductCount(user.id, goodId) >= good->getLimit) {
    throw Refusal{400, 3, "the good's purchase limit is reached"};
  }
  // The client's price rule: sale factor in 32-bit float, rounded down; the unlock progress takes its
  // share off the dot price, rounded half to even.
  const int coinCost = static_cast<int>(std::floor(good->onSalePercent * static_cast<float>(good->coinCost)));
  int dotCost = static_cast<int>(std::floor(good->onSalePercent * static_cast<float>(good->dotCost)));
  if (user.unlockCurrent == goodId) {
    dotCost -= static_cast<int>(std::nearbyint(static_cast<float>(user.unlockProgress) * static_cast<float>(dotCost)));
  }
  if ((coinCost > 0 && user.coin < coinCost) || (dotCost > 0 && user.dot < dotCost)) {
    throw Refusal{400, 4, "not enough coins or dots"};
  }
  user.coin -= coinCost;
  user.dot -= dotCost;
  Json newLevels = Json::array();
  Json newItems = Json::array();
  s.OwnGood(*good, newLevels, newItems);
  return Json{{"newLevels", newLevels},
              {"newItems", newItems},
              {"newDots", user.dot},
              {"newCoins", user.coin},
              {"currentUnlockProduct", user.unlockCurrent},
              {"unlockProgress", user.unlockProgress},
              {"unlockedProducts", Json::array()}};
}

// The two titles of a bio pair "bio.a;bio.b": "bio.a.1" and "bio.b.2"; none for any other id.
std::optional<std::pair<std::string, std::string>> BioPair(const std::string& id) {
  const auto semicolon = id.find(';');
  if (id.rfind("bio.", 0) != 0 || semicolon == std::string::npos) return std::nullopt;
  return std::make_pair(id.substr(0, semicolon) + ".1", id.substr(semicolon + 1) + ".2");
}

// Owned as the client counts it: the item held, or for a bio pair either of its titles.
bool OwnsShopItem(UserSession& s, const std::string& id) {
  const auto items = s.Store().Items(s.User().id);
  auto held = [&](const std::string& itemId) {
    return std::any_of(items.begin(), items.end(),
                       [&](const auto& item) { return item.first == itemId && item.second > 0; });
  };
  if (const auto pair = BioPair(id)) return held(pair->first) || held(pair->second);
  return held(id);
}

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

// `count` entries of the pool, the ones the user does not own first, in an order the seed decides. The
// newcomer list's items are left out: a purchase names only an item, so it must have one price.
std::vector<UserShopEntry> Draw(UserSession& s, std::vector<UserShopEntry> pool, int count, const std::string& seed) {
  const auto& newcomer = s.Catalogue().UserShop().newcomer;
  std::vector<std::pair<std::pair<bool, std::uint64_t>, UserShopEntry>> ranked;
  for (auto& entry : pool) {
    if (std::any_of(newcomer.begin(), newcomer.end(), [&](const auto& n) { return n.id == entry.id; })) continue;
    ranked.push_back({{OwnsShopItem(s, entry.id), Fnv1a(seed + "/" + entry.id)}, std::move(entry)});
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UserShopEntry> drawn;
  for (auto& [rank, entry] : ranked) {
    if (static_cast<int>(drawn.size()) == count) break;
    drawn.push_back(std::move(entry));
  }
  return drawn;
}

// A new list: front entries (illustrations and bio pairs), then the back ones (layouts and
// illustrations), which the client lays out as the last two.
void DrawShop(UserSession& s, const std::string& seed) {
  const UserShopRules& rules = s.Catalogue().UserShop();
  std::vector<UserShopEntry> list = Draw(s, rules.frontPool, rules.front, seed + "/front");
  for (auto& entry : Draw(s, rules.backPool, rules.back, seed + "/back")) list.push_back(std::move(entry));
  s.Store().ReplaceUserShop(s.User().id, list);
}

// Past its refresh time the list is drawn anew, the next refresh time is the first end of a period after
// now, and the manual refresh is available again.
void RotateWhenDue(UserSession& s) {
  auto& user = s.User();
  const std::time_t now = s.Now();
  const std::time_t due = ParseDateTime(user.shopRefreshTime).value_or(now);
  if (now < due) return;
  const std::time_t period = std::time_t{std::max(1, s.Catalogue().UserShop().refreshHours)} * 3600;
  const std::time_t next = due + ((now - due) / period + 1) * period;
  user.shopRefreshTime = DateTimeText(next);
  user.shopRefreshed = false;
  DrawShop(s, user.id + "/" + user.shopRefreshTime);
}

Json UserShopJson(UserSession& s) {
  auto entries = [](const std::vector<UserShopEntry>& list) {
    Json array = Json::array();
    for (const auto& entry : list) {
      array.push_back(Json{{"id", entry.id}, {"price", entry.price}, {"isCoinPrice", entry.isCoinPrice}});
    }
    return array;
  };
  return Json{{"shop", entries(s.Store().UserShop(s.User().id))},
              {"newcomerShop", entries(s.Catalogue().UserShop().newcomer)},
              {"enableNewcomerFeature", s.User().userBatch == 2},
              {"refreshTime", s.User().shopRefreshTime},
              {"refreshed", s.User().shopRefreshed}};
}

Json GetUserShop(UserSession& s, const Json& body) {
  const bool refresh = Field<bool>(body, "refresh", false);
  RotateWhenDue(s);
  if (refresh) {
    // One manual refresh a period; the client reads the list before it looks at the code.
    if (s.User().shopRefreshed) {
      Json reply = Envelope(1, "the refresh of this period is used");
      reply["data"] = UserShopJson(s);
      return reply;
    }
    s.User().shopRefreshed = true;
    DrawShop(s, s.User().id + "/" + s.User().shopRefreshTime + "/refreshed");
  }
  return Envelope(UserShopJson(s));
}

Json BuyUserShopItem(UserSession& s, const Json& body) {
  auto& user = s.User();
  const auto itemId = Field<std::string>(body, "itemId", "");
  RotateWhenDue(s);
  std::vector<UserShopEntry> offered = s.Store().UserShop(user.id);
  for (const auto& entry : s.Catalogue().UserShop().newcomer) offered.push_back(entry);
  const auto entry = std::find_if(offered.begin(), offered.end(), [&](const auto& e) { return e.id == itemId; });
  if (entry == offered.end()) return Envelope(2, "the item is not in the shop");
  if (OwnsShopItem(s, itemId)) return Envelope(3, "the item is owned already");
  int& balance = entry->isCoinPrice ? user.coin : user.dot;
  if (balance < entry->price) {
    Json reply = Envelope(4, "not enough coins or dots");
    reply["data"] = s.UserJson();
    return reply;
  }
  balance -= entry->price;
  if (const auto pair = BioPair(itemId)) {
    s.Grant({pair->first, 1});
    s.Grant({pair->second, 1});
  } else {
    s.Grant({itemId, 1});
  }
  return Envelope(s.UserJson());
}

}  // namespace

std::vector<Command> ShopCommands() {
  return {
      // A refused order stays refused, so that a retry cannot turn into a second, later purchase.
      {"purchase", Purchase, Command::Replay{kOrderScope, "orderId", true, false, true, false}},
      {"get_user_shop", GetUserShop, std::nullopt},
      {"buy_user_shop_item", BuyUserShopItem, std::nullopt},
  };
}

}  // namespace devserver
