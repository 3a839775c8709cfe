// The state one game command works on: the user row (saved by the command handler after the command),
// the store and the catalogue, with the rules that several commands share: item grants (mail, gift
// codes, drops, purchases, the user shop), owning a good, pre-tasks, and the user record as the client
// reads it.
#pragma once

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "devserver/command_kit.h"
#include "devserver/game_catalogue.h"
#include "devserver/game_store.h"

namespace devserver {

// The part of an item id before its first point ("illustration" of "illustration.lumen").
std::string ItemKind(const std::string& itemId);
// Kinds that a grant adds to the user's owned items.
bool IsOwnedItemKind(const std::string& kind);
// The stars of a completion rate in percent (the client's star thresholds, 0 to 7).
int StarsOf(double completeRatePercent);

class UserSession {
 public:
  UserSession(GameStore& store, const GameCatalogue& catalogue, UserRow& user)
      : store_(store), catalogue_(catalogue), user_(user) {}

  UserRow& User() { return user_; }
  GameStore& Store() { return store_; }
  const GameCatalogue& Catalogue() { return catalogue_; }
  // The server's clock.
  std::time_t Now() const;

  // One grant of a global item id; true when it added a track the user did not own.
  bool Grant(const devserver::Grant& grant);
  // Owns a good once more with its tracks and grants; the tracks newly owned and the owned items granted
  // are added to the given arrays (the shape of the purchase and after-play answers).
  void OwnGood(const Good& good, Json& newLevels, Json& newItems);
  bool Owns(int goodId);
  // Alternatives joined by "|", each of good ids joined by "&"; empty: met.
  bool PreTaskMet(const std::string& preTask);

  // Grants the achievements of a rule ("firstClear") that the user lacks, with their awards; they are
  // announced in the reply's headers.
  void Achieve(const std::string& rule);
  // "new-achievements" and "achievement-extra-awards" for what this command granted; none when nothing.
  std::vector<std::pair<std::string, std::string>> AchievementHeaders() const;

  // The stars of the user's best rates, over every track and difficulty.
  std::int64_t StarTotal();

  Json ChallengeProgressJson();
  Json MailsJson();
  // The user record as the client reads it, every list present.
  Json UserJson();
  // The owned cards: exchanged ones newest first, the static ones held, the read mark.
  Json OwnQylcardsJson();

 private:
  GameStore& store_;
  const GameCatalogue& catalogue_;
  UserRow& user_;
  std::vector<std::string> newAchievements_;
  std::vector<std::string> awards_;
};

// An owned card as the client reads it ({cardSerial, userId, userName, exchangeTime, qylcard}).
Json OwnedCardJson(const OwnedCardRow& card);

}  // namespace devserver
