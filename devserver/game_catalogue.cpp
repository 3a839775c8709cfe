#include "devserver/game_catalogue.h"

#include <sstream>

namespace devserver {

namespace {

// Good 1 is the coin-to-dot exchange; 2 to 7 the mods; 101 and 102 tracks; group 4 the illustration shop.
// "grants" is this server's own field and is stripped before the groups reach a client.
constexpr const char* kProducts = R"([
  {"eventId": 1, "goods": [
    {"id": 1, "costs": [{"type": "coin", "amount": 1}], "onSalePercent": 1, "content": "", "getLimit": -1,
     "preTask": "", "grants": [{"itemId": "dot", "num": 500}]}]},
  {"eventId": 2, "goods": [
    {"id": 2, "costs": [{"type": "dot", "amount": 300}], "onSalePercent": 1, "content": "", "getLimit": 1, "preTask": ""},
    {"id": 3, "costs": [{"type": "dot", "amount": 300}], "onSalePercent": 1, "content": "", "getLimit": 1, "preTask": ""},
    {"id": 4, "costs": [{"type": "dot", "amount": 300}], "onSalePercent": 1, "content": "", "getLimit": 1, "preTask": ""},
    {"id": 5, "costs": [{"type": "dot", "amount": 300}], "onSalePercent": 1, "content": "", "getLimit": 1, "preTask": ""},
    {"id": 6, "costs": [{"type": "dot", "amount": 300}], "onSalePercent": 1, "content": "", "getLimit": 1, "preTask": ""},
    {"id": 7, "costs": [{"type": "dot", "amount": 300}], "onSalePercent": 1, "content": "", "getLimit": 1, "preTask": ""}]},
  {"eventId": 3, "goods": [
    {"id": 101, "costs": [{"type": "dot", "amount": 600}], "onSalePercent": 1, "content": "emberline",
     "getLimit": 1, "preTask": ""},
    {"id": 102, "costs": [{"type": "coin", "amount": 2}], "onSalePercent": 0.8, "content": "tidewalk",
     "getLimit": 1, "preTask": "101"}]},
  {"eventId": 4, "goods": [
    {"id": 401, "costs": [{"type": "dot", "amount": 200}], "onSalePercent": 1, "content": "", "getLimit": 1,
     "preTask": "", "grants": [{"itemId": "illustration.lumen", "num": 1}]}]}
])";

constexpr const char* kChallenge = R"([
  {"id": 1001, "chartId": "1001", "name": "challenge.level.1001.name", "describe": "challenge.level.1001.describe",
   "conditionDesc": "challenge.condition.rate", "type": 1, "series": 1, "passRate": 0.6, "passCondition": "rate",
   "drop": "dot,100"},
  {"id": 1002, "chartId": "1002", "name": "challenge.level.1002.name", "describe": "challenge.level.1002.describe",
   "conditionDesc": "challenge.condition.rate", "type": 3, "series": 1, "passRate": 0.5, "passCondition": "rate",
   "drop": "dot,50"},
  {"id": 1008, "chartId": "1008", "name": "challenge.level.1008.name", "describe": "challenge.level.1008.describe",
   "conditionDesc": "challenge.condition.rate", "type": 1, "series": 2, "passRate": 0.8, "passCondition": "rate",
   "drop": "dot,200;coin,1"}
])";

std::vector<Grant> ParseDrops(const std::string& text) {
  std::vector<Grant> drops;
  std::stringstream entries(text);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    const auto comma = entry.find(',');
    if (comma == std::string::npos) continue;
    drops.push_back({entry.substr(0, comma), std::stoi(entry.substr(comma + 1))});
  }
  return drops;
}

}  // namespace

GameCatalogue::GameCatalogue()
    : products_(nlohmann::ordered_json::parse(kProducts)), challenge_(nlohmann::ordered_json::parse(kChallenge)) {
  for (auto& group : products_) {
    for (auto& item : group["goods"]) {
      Good good;
      good.id = item["id"].get<int>();
      for (const auto& cost : item["costs"]) {
        const auto type = cost["type"].get<std::string>();
        if (type == "coin") good.coinCost += cost["amount"].get<int>();
        if (type == "dot") good.dotCost += cost["amount"].get<int>();
      }
      good.onSalePercent = item["onSalePercent"].get<float>();
      good.content = item["content"].get<std::string>();
      good.getLimit = item["getLimit"].get<int>();
      good.preTask = item["preTask"].get<std::string>();
      if (item.contains("grants")) {
        for (const auto& grant : item["grants"]) good.grants.push_back({grant["itemId"], grant["num"]});
        item.erase("grants");
      }
      goods_.push_back(std::move(good));
    }
  }
  for (const auto& level : challenge_) {
    levels_.push_back({level["id"].get<int>(), level["passRate"].get<float>(), ParseDrops(level["drop"])});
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

std::vector<std::string> GameCatalogue::Tracks() const { return {"track.lumen", "track.emberline", "track.tidewalk"}; }

std::vector<UserShopEntry> GameCatalogue::FirstUserShop() const {
  return {{"illustration.emberline", 300, false, false},
          {"layout.dawn", 1, true, false},
          {"bio.composer", 100, false, false},
          {"illustration.tidewalk", 50, false, true}};
}

}  // namespace devserver
