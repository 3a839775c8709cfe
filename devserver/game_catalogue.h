// The fixed game data this server hands every user, read from the demo world (world.json, built into
// the server): the tracks of the content pack, what a new player starts with, the product groups (with
// what each good grants beyond its content, which the client never sees), the challenge levels, the
// special events with their required star totals, the achievements the server grants by its own rules,
// and the user shop's pools. Every id in it names something of the demo content pack.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace devserver {

// One global item id with a count, as mail attachments, drops and grants carry them.
struct Grant {
  std::string itemId;
  int num = 0;
};

struct Good {
  int id = 0;
  int eventId = 0;   // the product group
  int coinCost = 0;  // summed "coin" price lines
  int dotCost = 0;   // summed "dot" price lines
  float onSalePercent = 1.0F;
  // Level ids joined by ";", or for the illustration goods the illustration's item id.
  std::string content;
  int getLimit = -1;
  std::string preTask;
  std::vector<Grant> grants;
};

struct ChallengeLevel {
  int id = 0;
  float passRate = 0.0F;
  std::vector<Grant> drops;  // from the level's "kind,count;..." text
};

struct SpecialEventInfo {
  std::string id;
  int requiredStars = 0;
  std::string track;  // "track." + level id: unlocked when the event is settled with enough stars
};

// An achievement the server grants by a rule of its own ("firstClear", "firstFullCombo"), with the items
// it awards besides.
struct AchievementRule {
  std::string id;
  std::string rule;
  std::vector<std::string> awards;
};

struct UserShopEntry {
  std::string id;
  int price = 0;
  bool isCoinPrice = false;
  bool newcomer = false;
};

struct UserShopRules {
  int refreshHours = 24;
  int front = 3;  // entries drawn from the front pool (illustrations and bio pairs)...
  int back = 2;   // ...then from the back pool (layouts and illustrations): the client lays out the last two apart
  std::vector<UserShopEntry> frontPool;
  std::vector<UserShopEntry> backPool;
  std::vector<UserShopEntry> newcomer;  // six: two illustrations, two layouts, two bio pairs
};

class GameCatalogue {
 public:
  // The built-in demo world; throws std::runtime_error when it does not read (a build fault).
  GameCatalogue();

  // The product groups as the user record carries them (`getProducts`).
  const nlohmann::ordered_json& Products() const { return products_; }
  const nlohmann::ordered_json& ChallengeLevels() const { return challenge_; }
  std::optional<Good> FindGood(int id) const;
  std::optional<ChallengeLevel> FindChallengeLevel(int id) const;
  std::optional<SpecialEventInfo> FindEvent(const std::string& id) const;
  const std::vector<AchievementRule>& Achievements() const { return achievements_; }
  // Every level id of the pack as "track.<id>", and those a new player sees (the hidden ones left out).
  const std::vector<std::string>& Tracks() const { return tracks_; }
  const std::vector<std::string>& VisibleTracks() const { return visibleTracks_; }
  const std::vector<std::string>& StartingTracks() const { return startingTracks_; }
  const std::vector<int>& StartingGoods() const { return startingGoods_; }
  const std::vector<Grant>& StartingItems() const { return startingItems_; }
  // A new player's own card, without its create time.
  const nlohmann::ordered_json& StartingCard() const { return startingCard_; }
  // The good that play unlocks step by step for a new user.
  int FirstAutoUnlockGood() const { return autoUnlockGood_; }
  const UserShopRules& UserShop() const { return userShop_; }
  int IllustrationGoodsEvent() const { return illustrationGoodsEvent_; }

 private:
  nlohmann::ordered_json products_;
  nlohmann::ordered_json challenge_;
  nlohmann::ordered_json startingCard_;
  std::vector<Good> goods_;
  std::vector<ChallengeLevel> levels_;
  std::vector<SpecialEventInfo> events_;
  std::vector<AchievementRule> achievements_;
  std::vector<std::string> tracks_;
  std::vector<std::string> visibleTracks_;
  std::vector<std::string> startingTracks_;
  std::vector<int> startingGoods_;
  std::vector<Grant> startingItems_;
  int autoUnlockGood_ = -1;
  int illustrationGoodsEvent_ = 4;
  UserShopRules userShop_;
};

// Reads a drop text "kind,count;kind,count" (entries without a count are skipped).
std::vector<Grant> ParseDrops(const std::string& text);

}  // namespace devserver
