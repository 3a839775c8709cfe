// The server's lasting state in one SQLite file: users with their login tokens, balances, owned tracks,
// goods and items, best scores, challenge progress, the user shop, mail, gift codes, broadcasts, the
// answers kept for repeated requests, owned cards and transfer codes.
// Each call is one or a few bound statements; the caller groups a command's writes in a transaction.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/game_catalogue.h"
#include "devserver/server_clock.h"
#include "devserver/sqlite_database.h"

namespace devserver {

// Lower-case hexadecimal text of n random bytes.
std::string RandomHex(int bytes);

struct UserRow {
  std::string id;  // `_id`, also the "user-id" header of sealed replies
  std::string token;
  std::string userId;
  std::string username;
  int dot = 0;
  int coin = 0;
  std::string qylcard;  // JSON text of the card record
  std::string mailSyncId;
  int userBatch = 1;
  int unlockCurrent = -1;
  double unlockProgress = 0;
  int ownCardsReaded = 0;
  std::string bookingPhone;
  std::string shopRefreshTime;
  bool shopRefreshed = false;  // the manual refresh of this period is used
};

struct NewUserSpec {
  std::string username;  // without the "#" tag; empty picks "Player"
  int dot = 0;
  int coin = 0;
  int userBatch = 1;
  std::vector<std::string> features;
};

struct BestScoreRow {
  std::string trackAssetId;
  std::string difficultyClassName;
  int score = 0;
  double completeRate = 0;
  bool isFullCombo = false;
  bool isClear = false;
};

struct MailRow {
  std::string mailId;
  std::string title;
  std::string content;
  std::string receivedTime;
  std::string expiredTime;
  bool read = false;
  bool deleted = false;
  std::vector<Grant> attachments;
};

struct GiftCodeRow {
  std::string code;
  std::string title;
  std::string content;
  std::vector<Grant> attachments;
};

struct BroadcastRow {
  std::string broadcastId;
  std::string message;
  std::string startTime;
  std::string endTime;
  int interval = 0;
  bool isCountdown = false;
};

// A command's answer as first sent: status, reply text (sealed again for each request) and the headers
// it carried. Status 0 marks a key handed out (a gameplay id) that no command has answered yet.
struct StoredReply {
  int status = 200;
  std::string text;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Scopes of kept replies: purchase order ids, and the gameplay ids that "game_start" hands out.
inline constexpr const char* kOrderScope = "order";
inline constexpr const char* kPlayScope = "play";

// A card received in an exchange, as the owner holds it.
struct OwnedCardRow {
  std::int64_t serial = 0;  // higher is later
  std::string userId;       // the other player's public user id
  std::string userName;
  std::string exchangeTime;
  std::string qylcard;  // JSON text of the card as it was then
};

// String lists of a user, by the user record's field names.
inline constexpr const char* kUnlockedLevels = "unlockedLevels";
inline constexpr const char* kAppearLevels = "appearLevels";
inline constexpr const char* kStaticQylcards = "staticQylcards";
inline constexpr const char* kFeatures = "features";

class GameStore {
 public:
  // Opens the database file, making its tables when they are missing.
  GameStore(const std::string& path, const GameCatalogue& catalogue, const ServerClock& clock);

  SqliteDatabase& Db() { return db_; }
  std::time_t Now() const { return clock_.Now(); }

  UserRow CreateUser(const NewUserSpec& spec);
  std::optional<UserRow> FindUserByToken(const std::string& token);
  std::optional<UserRow> FindUser(const std::string& id);
  // Writes every changeable column of the row back.
  void SaveUser(const UserRow& user);
  bool UsernameTakenByOther(const std::string& id, const std::string& name);

  std::vector<std::string> Strings(const std::string& id, const char* list);
  void ClearStrings(const std::string& id, const char* list);
  void AddString(const std::string& id, const char* list, const std::string& value);
  bool HasString(const std::string& id, const char* list, const std::string& value);

  std::vector<std::pair<int, int>> ProductCounts(const std::string& id);
  int ProductCount(const std::string& id, int goodId);
  void SetProductCount(const std::string& id, int goodId, int count);

  std::vector<std::pair<std::string, int>> Items(const std::string& id);
  void AddItem(const std::string& id, const std::string& itemId, int amount);

  std::vector<std::pair<std::string, std::string>> Achievements(const std::string& id);
  // False when the user already has the achievement.
  bool AddAchievement(const std::string& id, const std::string& achievementId, const std::string& time);

  std::vector<BestScoreRow> BestScores(const std::string& id);
  std::optional<BestScoreRow> BestScore(const std::string& id, const std::string& track, const std::string& difficulty);
  void PutBestScore(const std::string& id, const BestScoreRow& best);

  std::vector<std::pair<int, bool>> ChallengeProgress(const std::string& id);
  void SetChallengeProgress(const std::string& id, int levelId, bool passed);

  // (all stars, best single submission) of an event; zeros when never submitted.
  std::pair<int, int> EventStars(const std::string& id, const std::string& eventId);
  void SetEventStars(const std::string& id, const std::string& eventId, int allStar, int maxStar);

  std::string AddMail(const std::string& id, const MailRow& mail);
  std::vector<MailRow> Mails(const std::string& id);
  std::optional<MailRow> Mail(const std::string& id, const std::string& mailId);
  void SetMailFlags(const std::string& id, const std::string& mailId, bool read, bool deleted);

  // The user's regular shop list (the newcomer list is the world's).
  std::vector<UserShopEntry> UserShop(const std::string& id);
  void ReplaceUserShop(const std::string& id, const std::vector<UserShopEntry>& entries);

  // False when the code already exists.
  bool AddGiftCode(const GiftCodeRow& gift);
  std::optional<GiftCodeRow> GiftCode(const std::string& code);
  bool Redeemed(const std::string& code, const std::string& id);
  void MarkRedeemed(const std::string& code, const std::string& id);

  // The answer kept for the user's key in a scope (a purchase's order id), when there is one.
  std::optional<StoredReply> KeptReply(const std::string& id, const char* scope, const std::string& key);
  void KeepReply(const std::string& id, const char* scope, const std::string& key, const StoredReply& reply);

  // Stores a card the owner received; returns its serial. An older card of the same player goes.
  std::int64_t AddOwnedCard(const std::string& ownerId, const OwnedCardRow& card);
  // The owner's cards with a serial above `serialAfter`, newest first.
  std::vector<OwnedCardRow> OwnedCards(const std::string& ownerId, std::int64_t serialAfter = -1);
  int OwnedCardsUpTo(const std::string& ownerId, std::int64_t serial);
  void AddOwnedStaticCard(const std::string& id, const std::string& cardId, const std::string& time);
  // (card id, time obtained) of the static cards the user holds, in the order obtained.
  std::vector<std::pair<std::string, std::string>> OwnedStaticCards(const std::string& id);

  // False when the code exists.
  bool AddTransferCode(const std::string& code, const std::string& id);
  std::optional<std::string> TransferCodeOwner(const std::string& code);
  // Gives `to` the whole of `from`'s data (its login stays its own); `from` starts again as a new player
  // and its transfer codes are gone.
  void MoveUserData(const std::string& from, const std::string& to);

  std::string AddBroadcast(const BroadcastRow& broadcast);
  std::vector<BroadcastRow> Broadcasts();
  std::string BroadcastSyncId();

 private:
  std::optional<UserRow> FindUserWhere(const char* sql, const std::string& value);
  // A new player's row under an existing identity (ids, token, name), and the rows it starts with.
  UserRow NewPlayer(const UserRow& identity) const;
  void FillNewPlayer(const UserRow& user, const std::vector<std::string>& features);
  std::string Meta(const std::string& key);
  void SetMeta(const std::string& key, const std::string& value);

  const GameCatalogue& catalogue_;
  const ServerClock& clock_;
  SqliteDatabase db_;
};

}  // namespace devserver
