// The server's lasting state in one SQLite file: users with their login tokens, balances, owned tracks,
// goods and items, best scores, challenge progress, the user shop, mail, gift codes and broadcasts.
// Each call is one or a few bound statements; the caller groups a command's writes in a transaction.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/game_catalogue.h"
#include "devserver/sqlite_database.h"

namespace devserver {

// Lower-case hexadecimal text of n random bytes.
std::string RandomHex(int bytes);
// Local date and time as "yyyy-MM-dd HH:mm:ss".
std::string DateTimeText(std::time_t time);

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

// A command's answer as first sent: status and reply text (sealed again for each request). Status 0
// marks a key handed out (a gameplay id) that no command has answered yet.
struct StoredReply {
  int status = 200;
  std::string text;
};

// Scopes of kept replies: purchase order ids.
inline constexpr const char* kOrderScope = "order";

// String lists of a user, by the user record's field names.
inline constexpr const char* kUnlockedLevels = "unlockedLevels";
inline constexpr const char* kAppearLevels = "appearLevels";
inline constexpr const char* kStaticQylcards = "staticQylcards";
inline constexpr const char* kFeatures = "features";

class GameStore {
 public:
  // Opens the database file, making its tables when they are missing.
  GameStore(const std::string& path, const GameCatalogue& catalogue);

  SqliteDatabase& Db() { return db_; }

  UserRow CreateUser(const NewUserSpec& spec);
  std::optional<UserRow> FindUserByToken(const std::string& token);
  std::optional<UserRow> FindUser(const std::string& id);
  // Writes every changeable column of the row back.
  void SaveUser(const UserRow& user);
  bool UsernameTakenByOther(const std::string& id, const std::string& name);

  std::vector<std::string> Strings(const std::string& id, const char* list);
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

  std::vector<UserShopEntry> UserShop(const std::string& id);
  void RemoveUserShopItem(const std::string& id, const std::string& itemId);

  // False when the code already exists.
  bool AddGiftCode(const GiftCodeRow& gift);
  std::optional<GiftCodeRow> GiftCode(const std::string& code);
  bool Redeemed(const std::string& code, const std::string& id);
  void MarkRedeemed(const std::string& code, const std::string& id);

  // The answer kept for the user's key in a scope (a purchase's order id), when there is one.
  std::optional<StoredReply> KeptReply(const std::string& id, const char* scope, const std::string& key);
  void KeepReply(const std::string& id, const char* scope, const std::string& key, const StoredReply& reply);

  std::string AddBroadcast(const BroadcastRow& broadcast);
  std::vector<BroadcastRow> Broadcasts();
  std::string BroadcastSyncId();

 private:
  std::optional<UserRow> FindUserWhere(const char* sql, const std::string& value);
  std::string Meta(const std::string& key);
  void SetMeta(const std::string& key, const std::string& value);

  const GameCatalogue& catalogue_;
  SqliteDatabase db_;
};

}  // namespace devserver
