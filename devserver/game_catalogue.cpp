#include "devserver/game_catalogue.h"

#include <sstream>
#include <stdexcept>

namespace devserver {

extern const char* const kWorldJson;  // world.json, built in (world_data.cpp)

namespace {

using Json = nlohmann::ordered_json;

std::vector<UserShopEntry> ShopEntries(const Json& list, bool newcomer) {
  std::vector<UserShopEntry> entries;
  for (const auto& entry : list) {
    entries.push_back({entry.at("id").get<std::string>(), entry.at("price").get<int>(),
                       entry.at("isCoinPrice").get<bool>(), newcomer});
  }
  return entries;
}

}  // namespace

std::vector<Grant> ParseDrops(const std::string& text) {
  std::vector<Grant> drops;
  std::stringstream entries(text);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    const auto comma = entry.find(',');
    if (comma == std::string::npos) continue;
    try {
      drops.push_back({entry.substr(0, comma), std::stoi(entry.substr(comma + 1))});
    } catch (const std::exception&) {
      // Not a count: no drop, as the client reads it.
    }
  }
  return drops;
}

GameCatalogue::GameCatalogue() {
  try {
    const Json world = Json::parse(kWorldJson);
    for (const auto& track : world.at("tracks")) {
      const std::string id = "track." + track.at("id").get<std::string>();
      tracks_.push_back(id);
      if (!track.value("hidden", false)) visibleTracks_.push_back(id);
    }
    const Json& player = world.at("newPlayer");
    for (const auto& track : player.at("tracks")) startingTracks_.push_back("track." + track.get<std::string>());
    startingGoods_ = player.at("goods").get<std::vector<int>>();
    for (const auto& item : player.at("items")) startingItems_.push_back({item.at("itemId"), item.at("num")});
    autoUnlockGood_ = player.at("autoUnlockGood").get<int>();
    startingCard_ = player.at("card");
    illustrationGoodsEvent_ = world.at("illustrationGoodsEvent").get<int>();

    products_ = world.at("products");
    for (auto& group : products_) {
      const int eventId = group.at("eventId").get<int>();
      for (auto& item : group.at("goods")) {
        Good good;
        good.id = item.at("id").get<int>();
        good.eventId = eventId;
        for (const auto& cost : item.at("costs")) {
          const auto type = cost.at("type").get<std::string>();
          if (type == "coin") good.coinCost += cost.at("amount").get<int>();
          if (type == "dot") good.dotCost += cost.at("amount").get<int>();
        }
        good.onSalePercent = item.at("onSalePercent").get<float>();
        good.content = item.at("content").get<std::string>();
        good.getLimit = item.at("getLimit").get<int>();
        good.preTask = item.at("preTask").get<std::string>();
        if (item.contains("grants")) {
          for (const auto& grant : item["grants"]) good.grants.push_back({grant.at("itemId"), grant.at("num")});
          item.erase("grants");
        }
        goods_.push_back(std::move(good));
      }
    }
    challenge_ = world.at("challenge");
    for (const auto& level : challenge_) {
      levels_.push_back({level.at("id").get<int>(), level.at("passRate").get<float>(),
                         ParseDrops(level.at("drop").get<std::string>())});
    }
    for (const auto& event : world.at("events")) {
      events_.push_back({event.at("id").get<std::string>(), event.at("requiredStars").get<int>(),
                         "track." + event.at("track").get<std::string>()});
    }
    for (const auto& achievement : world.at("achievements")) {
      achievements_.push_back({achievement.at("id").get<std::string>(), achievement.at("rule").get<std::string>(),
                               achievement.at("awards").get<std::vector<std::string>>()});
    }
    const Json& shop = world.at("userShop");
    userShop_.refreshHours = shop.at("refreshHours").get<int>();
    userShop_.front = shop.at("front").get<int>();
    userShop_.back = shop.at("back").get<int>();
    userShop_.frontPool = ShopEntries(shop.at("frontPool"), false);
    userShop_.backPool = ShopEntries(shop.at("backPool"), false);
    userShop_.newcomer = ShopEntries(shop.at("newcomer"), true);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("the built-in world does not read: ") + e.what());
  }
}

std::optional<Good> GameCatalogue::FindGood(int id) const {
  for (const auto& good : goods_) {
    if (good.id == id) return good;
  }
  return std::nullopt;
}

std::optional<ChallengeLevel> GameCatalogue::FindChallengeLevel(int id) const {
  for (const auto& level : levels_) {
    if (level.id == id) return level;
  }
  return std::nullopt;
}

std::optional<SpecialEventInfo> GameCatalogue::FindEvent(const std::string& id) const {
  for (const auto& event : events_) {
    if (event.id == id) return event;
  }
  return std::nullopt;
}

}  // namespace devserver
