// The shop commands: purchases of the product table (priced as the client prices them, applied once per
// order id), and the user shop.
#include "devserver/commands.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "devserver/user_session.h"

namespace devserver {

namespace {

// An order id names one purchase intent of a user: the client repeats it on a retry.
bool ValidOrderId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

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

Json UserShopJson(UserSession& s, bool refreshed) {
  Json shop = Json::array();
  Json newcomer = Json::array();
  for (const auto& entry : s.Store().UserShop(s.User().id)) {
    (entry.newcomer ? newcomer : shop)
        .push_back(Json{{"id", entry.id}, {"price", entry.price}, {"isCoinPrice", entry.isCoinPrice}});
  }
  return Json{{"shop", shop},
              {"newcomerShop", newcomer},
              {"enableNewcomerFeature", s.User().userBatch == 2},
              {"refreshTime", s.User().shopRefreshTime},
              {"refreshed", refreshed}};
}

Json BuyUserShopItem(UserSession& s, const Json& body) {
  auto& user = s.User();
  const auto itemId = Field<std::string>(body, "itemId", "");
  for (const auto& entry : s.Store().UserShop(user.id)) {
    if (entry.id != itemId) continue;
    int& balance = entry.isCoinPrice ? user.coin : user.dot;
    if (balance < entry.price) {
      Json reply = Envelope(4, "not enough coins or dots");
      reply["data"] = s.UserJson();
      return reply;
    }
    balance -= entry.price;
    s.Grant({itemId, 1});
    s.Store().RemoveUserShopItem(user.id, itemId);
    return Envelope(s.UserJson());
  }
  return Envelope(2, "the item is not in the shop");
}

Json GetUserShop(UserSession& s, const Json& body) {
  const bool refresh = Field<bool>(body, "refresh", false);
  if (refresh) s.User().shopRefreshTime = DateTimeText(std::time(nullptr) + 24 * 3600);
  return Envelope(UserShopJson(s, refresh));
}

}  // namespace

std::vector<Command> ShopCommands() {
  return {
      // A refused order stays refused, so that a retry cannot turn into a second, later purchase.
      {"purchase", Purchase, Command::Replay{kOrderScope, "orderId", true, ValidOrderId}},
      {"get_user_shop", GetUserShop, std::nullopt},
      {"buy_user_shop_item", BuyUserShopItem, std::nullopt},
  };
}

}  // namespace devserver
