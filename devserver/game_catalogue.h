// The fixed game data this server hands every user: the in-game shop's product groups (with what each
// good grants beyond its tracks, which the client never sees), the challenge levels and the first user
// shop. It matches the demo pack's levels (lumen, emberline, tidewalk).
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
  int coinCost = 0;  // summed "coin" price lines
  int dotCost = 0;   // summed "dot" price lines
  float onSalePercent = 1.0F;
  std::string content;  // level ids joined by ";"
  int getLimit = -1;
  std::string preTask;
  std::vector<Grant> grants;
};

struct ChallengeLevel {
  int id = 0;
  float passRate = 0.0F;
  std::vector<Grant> drops;  // from the level's "kind,count;..." text
};

struct UserShopEntry {
  std::string id;
  int price = 0;
  bool isCoinPrice = false;
  bool newcomer = false;
};

class GameCatalogue {
 public:
  GameCatalogue();

  // The product groups as the user record carries them (`getProducts`).
  const nlohmann::ordered_json& Products() const { return products_; }
  const nlohmann::ordered_json& ChallengeLevels() const { return challenge_; }
  std::optional<Good> FindGood(int id) const;
  std::optional<ChallengeLevel> FindChallengeLevel(int id) const;
  // Every level id of the catalogue, as "track.<id>".
  std::vector<std::string> Tracks() const;
  std::vector<std::string> StartingTracks() const { return {"track.lumen"}; }
  std::vector<UserShopEntry> FirstUserShop() const;
  // The good that play unlocks step by step for a new user.
  int FirstAutoUnlockGood() const { return 102; }

 private:
  nlohmann::ordered_json products_;
  nlohmann::ordered_json challenge_;
  std::vector<Good> goods_;
  std::vector<ChallengeLevel> levels_;
};

}  // namespace devserver
