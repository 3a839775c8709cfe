// The state one game command works on: the user row (saved by the command handler after the command),
// the store and the catalogue, with the rules that several commands share: item grants (mail, gift
// codes, drops, purchases, the user shop), owning a good, pre-tasks, and the user record as the client
// reads it.
#pragma once

#include <string>

#include "devserver/command_kit.h"
#include "devserver/game_catalogue.h"
#include "devserver/game_store.h"

namespace devserver {

// The part of an item id before its first point ("illustration" of "illustration.lumen").
std::string ItemKind(const std::string& itemId);
// Kinds that a grant adds to the user's owned items.
bool IsOwnedItemKind(const std::string& kind);

class UserSession {
 public:
  UserSession(GameStore& store, const GameCatalogue& catalogue, UserRow& user)
      : store_(store), catalogue_(catalogue), user_(user) {}

  UserRow& User() { return user_; }
  GameStore& Store() { return store_; }
  const GameCatalogue& Catalogue() { return catalogue_; }

  // One grant of a global item id; true when it added a track the user did not own.
  bool Grant(const devserver::Grant& grant);
  // Owns a good once more with its tracks and grants; the tracks newly owned and the owned items granted
  // are added to the given arrays (the shape of the purchase and after-play answers).
  void OwnGood(const Good& good, Json& newLevels, Json& newItems);
  bool Owns(int goodId);
  // Alternatives joined by "|", each of good ids joined by "&"; empty: met.
  bool PreTaskMet(const std::string& preTask);

  Json ChallengeProgressJson();
  Json MailsJson();
  // The user record as the client reads it, every list present.
  Json UserJson();

 private:
  GameStore& store_;
  const GameCatalogue& catalogue_;
  UserRow& user_;
};

}  // namespace devserver
