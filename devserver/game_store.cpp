#include "devserver/game_store.h"

#include <openssl/rand.h>

#include <nlohmann/json.hpp>

#include "devserver/json_field.h"

namespace devserver {

namespace {

constexpr const char* kSchema = R"(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users(
  id TEXT PRIMARY KEY, token TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL, username TEXT NOT NULL,
  dot INTEGER NOT NULL, coin INTEGER NOT NULL, qylcard TEXT NOT NULL, mail_sync_id TEXT NOT NULL,
  user_batch INTEGER NOT NULL, unlock_current INTEGER NOT NULL, unlock_progress REAL NOT NULL,
  own_cards_readed INTEGER NOT NULL, booking_phone TEXT NOT NULL, shop_refresh_time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS user_strings(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, list TEXT NOT NULL, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS owned_products(
  user_id TEXT NOT NULL, good_id INTEGER NOT NULL, count INTEGER NOT NULL, PRIMARY KEY(user_id, good_id));
CREATE TABLE IF NOT EXISTS owned_items(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, item_id TEXT NOT NULL, amount INTEGER NOT NULL,
  UNIQUE(user_id, item_id));
CREATE TABLE IF NOT EXISTS achievements(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, achievement_id TEXT NOT NULL,
  get_time TEXT NOT NULL, UNIQUE(user_id, achievement_id));
CREATE TABLE IF NOT EXISTS best_scores(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, track TEXT NOT NULL, difficulty TEXT NOT NULL,
  score INTEGER NOT NULL, complete_rate REAL NOT NULL, full_combo INTEGER NOT NULL, clear INTEGER NOT NULL,
  UNIQUE(user_id, track, difficulty));
CREATE TABLE IF NOT EXISTS challenge_progress(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, level_id INTEGER NOT NULL,
  passed INTEGER NOT NULL, UNIQUE(user_id, level_id));
CREATE TABLE IF NOT EXISTS event_stars(
  user_id TEXT NOT NULL, event_id TEXT NOT NULL, all_star INTEGER NOT NULL, max_star INTEGER NOT NULL,
  PRIMARY KEY(user_id, event_id));
CREATE TABLE IF NOT EXISTS mails(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, mail_id TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL, title TEXT NOT NULL,
  content TEXT NOT NULL, received_time TEXT NOT NULL, expired_time TEXT NOT NULL, read INTEGER NOT NULL,
  deleted INTEGER NOT NULL, attachments TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS user_shop(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, item_id TEXT NOT NULL, price INTEGER NOT NULL,
  is_coin INTEGER NOT NULL, newcomer INTEGER NOT NULL, UNIQUE(user_id, item_id));
CREATE TABLE IF NOT EXISTS gift_codes(
  code TEXT PRIMARY KEY, title TEXT NOT NULL, content TEXT NOT NULL, attachments TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS gift_redemptions(code TEXT NOT NULL, user_id TEXT NOT NULL, PRIMARY KEY(code, user_id));
CREATE TABLE IF NOT EXISTS kept_replies(
  user_id TEXT NOT NULL, scope TEXT NOT NULL, key TEXT NOT NULL, status INTEGER NOT NULL, reply TEXT NOT NULL,
  PRIMARY KEY(user_id, scope, key));
CREATE TABLE IF NOT EXISTS owned_cards(
  serial INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT NOT NULL, from_user_id TEXT NOT NULL,
  from_name TEXT NOT NULL, exchange_time TEXT NOT NULL, qylcard TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS owned_static_cards(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, card_id TEXT NOT NULL, exchange_time TEXT NOT NULL,
  UNIQUE(user_id, card_id));
CREATE TABLE IF NOT EXISTS transfer_codes(code TEXT PRIMARY KEY, user_id TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS broadcasts(
  seq INTEGER PRIMARY KEY AUTOINCREMENT, broadcast_id TEXT NOT NULL UNIQUE, message TEXT NOT NULL,
  start_time TEXT NOT NULL, end_time TEXT NOT NULL, interval INTEGER NOT NULL, is_countdown INTEGER NOT NULL);
)";

constexpr const char* kUserColumns =
    "id, token, user_id, username, dot, coin, qylcard, mail_sync_id, user_batch, unlock_current, unlock_progress, "
    "own_cards_readed, booking_phone, shop_refresh_time, shop_refreshed";

// Columns added after the first data folders were made: added to an older database when missing.
struct AddedColumn {
  const char* table;
  const char* column;
  const char* definition;
};
constexpr AddedColumn kAddedColumns[] = {
    {"users", "shop_refreshed", "shop_refreshed INTEGER NOT NULL DEFAULT 0"},
    {"kept_replies", "headers", "headers TEXT NOT NULL DEFAULT '[]'"},
};

std::string HeadersText(const std::vector<std::pair<std::string, std::string>>& headers) {
  auto array = nlohmann::json::array();
  for (const auto& [name, value] : headers) array.push_back({name, value});
  return JsonText(array);
}

std::vector<std::pair<std::string, std::string>> HeadersFromText(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> headers;
  for (const auto& pair : nlohmann::json::parse(text)) headers.emplace_back(pair.at(0), pair.at(1));
  return headers;
}

std::string GrantsText(const std::vector<Grant>& grants) {
  auto array = nlohmann::json::array();
  for (const auto& grant : grants) array.push_back({{"itemId", grant.itemId}, {"num", grant.num}});
  return array.dump();
}

std::vector<Grant> GrantsFromText(const std::string& text) {
  std::vector<Grant> grants;
  for (const auto& item : nlohmann::json::parse(text)) grants.push_back({item["itemId"], item["num"]});
  return grants;
}

UserRow ReadUser(const SqlStatement& row) {
  UserRow user;
  user.id = row.Text(0);
  user.token = row.Text(1);
  user.userId = row.Text(2);
  user.username = row.Text(3);
  user.dot = static_cast<int>(row.Int(4));
  user.coin = static_cast<int>(row.Int(5));
  user.qylcard = row.Text(6);
  user.mailSyncId = row.Text(7);
  user.userBatch = static_cast<int>(row.Int(8));
  user.unlockCurrent = static_cast<int>(row.Int(9));
  user.unlockProgress = row.Real(10);
  user.ownCardsReaded = static_cast<int>(row.Int(11));
  user.bookingPhone = row.Text(12);
  user.shopRefreshTime = row.Text(13);
  user.shopRefreshed = row.Int(14) != 0;
  return user;
}

std::int64_t I(int value) { return value; }
std::int64_t B(bool value) { return value ? 1 : 0; }

}  // namespace

std::string RandomHex(int bytes) {
  std::vector<unsigned char> raw(static_cast<std::size_t>(bytes));
  if (RAND_bytes(raw.data(), bytes) != 1) throw std::runtime_error("no random bytes");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char byte : raw) {
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

GameStore::GameStore(const std::string& path, const GameCatalogue& catalogue, const ServerClock& clock)
    : catalogue_(catalogue), clock_(clock), db_(path) {
  db_.ExecuteScript(kSchema);
  for (const AddedColumn& added : kAddedColumns) {
    bool present = false;
    auto columns = db_.Prepare(std::string("PRAGMA table_info(") + added.table + ")");
    while (columns.Step()) present = present || columns.Text(1) == added.column;
    if (!present) db_.Run(std::string("ALTER TABLE ") + added.table + " ADD COLUMN " + added.definition);
  }
  if (Meta("broadcastSyncId").empty()) SetMeta("broadcastSyncId", RandomHex(4));
  // Cards written by older servers had no create time, which the client cannot read: they get one.
  db_.Run(
      "UPDATE users SET qylcard = json_set(qylcard, '$.createTime', ?) "
      "WHERE json_valid(qylcard) AND IFNULL(json_extract(qylcard, '$.createTime'), '') = ''",
      {DateTimeText(clock_.Now())});
}

std::string GameStore::Meta(const std::string& key) {
  auto row = db_.Prepare("SELECT value FROM meta WHERE key = ?", {key});
  return row.Step() ? row.Text(0) : std::string();
}

void GameStore::SetMeta(const std::string& key, const std::string& value) {
  db_.Run("INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
          {key, value});
}

UserRow GameStore::CreateUser(const NewUserSpec& spec) {
  SqlTransaction transaction(db_);
  const int serial = std::stoi(Meta("userSerial").empty() ? "0" : Meta("userSerial")) + 1;
  SetMeta("userSerial", std::to_string(serial));
  UserRow identity;
  identity.id = RandomHex(12);
  identity.token = RandomHex(16);
  identity.userId = std::to_string(100000 + serial);
  identity.username =
      (spec.username.empty() ? std::string("Player") : spec.username) + "#" + std::to_string(1000 + serial);
  UserRow user = NewPlayer(identity);
  user.dot = spec.dot;
  user.coin = spec.coin;
  user.userBatch = spec.userBatch;
  db_.Run(std::string("INSERT INTO users(") + kUserColumns + ") VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {user.id, user.token, user.userId, user.username, I(user.dot), I(user.coin), user.qylcard, user.mailSyncId,
           I(user.userBatch), I(user.unlockCurrent), user.unlockProgress, I(user.ownCardsReaded), user.bookingPhone,
           user.shopRefreshTime, B(user.shopRefreshed)});
  FillNewPlayer(user, spec.features);
  transaction.Commit();
  return user;
}

std::optional<UserRow> GameStore::FindUserWhere(const char* where, const std::string& value) {
  auto row = db_.Prepare(std::string("SELECT ") + kUserColumns + " FROM users WHERE " + where, {value});
  if (!row.Step()) return std::nullopt;
  return ReadUser(row);
}

std::optional<UserRow> GameStore::FindUserByToken(const std::string& token) {
  return FindUserWhere("token = ?", token);
}

std::optional<UserRow> GameStore::FindUser(const std::string& id) { return FindUserWhere("id = ?", id); }

void GameStore::SaveUser(const UserRow& user) {
  db_.Run(
      "UPDATE users SET username = ?, dot = ?, coin = ?, qylcard = ?, mail_sync_id = ?, user_batch = ?, "
      "unlock_current = ?, unlock_progress = ?, own_cards_readed = ?, booking_phone = ?, shop_refresh_time = ?, "
      "shop_refreshed = ? WHERE id = ?",
      {user.username, I(user.dot), I(user.coin), user.qylcard, user.mailSyncId, I(user.userBatch),
       I(user.unlockCurrent), user.unlockProgress, I(user.ownCardsReaded), user.bookingPhone, user.shopRefreshTime,
       B(user.shopRefreshed), user.id});
}

bool GameStore::UsernameTakenByOther(const std::string& id, const std::string& name) {
  auto row = db_.Prepare(
      "SELECT 1 FROM users WHERE id <> ? AND substr(username, 1, instr(username || '#', '#') - 1) = ?", {id, name});
  return row.Step();
}

std::vector<std::string> GameStore::Strings(const std::string& id, const char* list) {
  std::vector<std::string> values;
  auto row = db_.Prepare("SELECT value FROM user_strings WHERE user_id = ? AND list = ? ORDER BY seq",
                         {id, std::string(list)});
  while (row.Step()) values.push_back(row.Text(0));
  return values;
}

void GameStore::ClearStrings(const std::string& id, const char* list) {
  db_.Run("DELETE FROM user_strings WHERE user_id = ? AND list = ?", {id, std::string(list)});
}

void GameStore::AddString(const std::string& id, const char* list, const std::string& value) {
  db_.Run("INSERT INTO user_strings(user_id, list, value) VALUES(?, ?, ?)", {id, std::string(list), value});
}

bool GameStore::HasString(const std::string& id, const char* list, const std::string& value) {
  auto row = db_.Prepare("SELECT 1 FROM user_strings WHERE user_id = ? AND list = ? AND value = ?",
                         {id, std::string(list), value});
  return row.Step();
}

std::vector<std::pair<int, int>> GameStore::ProductCounts(const std::string& id) {
  std::vector<std::pair<int, int>> counts;
  auto row = db_.Prepare("SELECT good_id, count FROM owned_products WHERE user_id = ? ORDER BY good_id", {id});
  while (row.Step()) counts.emplace_back(static_cast<int>(row.Int(0)), static_cast<int>(row.Int(1)));
  return counts;
}

int GameStore::ProductCount(const std::string& id, int goodId) {
  auto row = db_.Prepare("SELECT count FROM owned_products WHERE user_id = ? AND good_id = ?", {id, I(goodId)});
  return row.Step() ? static_cast<int>(row.Int(0)) : 0;
}

void GameStore::SetProductCount(const std::string& id, int goodId, int count) {
  if (count <= 0) {
    db_.Run("DELETE FROM owned_products WHERE user_id = ? AND good_id = ?", {id, I(goodId)});
    return;
  }
  db_.Run(
      "INSERT INTO owned_products(user_id, good_id, count) VALUES(?, ?, ?) "
      "ON CONFLICT(user_id, good_id) DO UPDATE SET count = excluded.count",
      {id, I(goodId), I(count)});
}

std::vector<std::pair<std::string, int>> GameStore::Items(const std::string& id) {
  std::vector<std::pair<std::string, int>> items;
  auto row = db_.Prepare("SELECT item_id, amount FROM owned_items WHERE user_id = ? ORDER BY seq", {id});
  while (row.Step()) items.emplace_back(row.Text(0), static_cast<int>(row.Int(1)));
  return items;
}

void GameStore::AddItem(const std::string& id, const std::string& itemId, int amount) {
  db_.Run(
      "INSERT INTO owned_items(user_id, item_id, amount) VALUES(?, ?, ?) "
      "ON CONFLICT(user_id, item_id) DO UPDATE SET amount = amount + excluded.amount",
      {id, itemId, I(amount)});
}

std::vector<std::pair<std::string, std::string>> GameStore::Achievements(const std::string& id) {
  std::vector<std::pair<std::string, std::string>> achievements;
  auto row = db_.Prepare("SELECT achievement_id, get_time FROM achievements WHERE user_id = ? ORDER BY seq", {id});
  while (row.Step()) achievements.emplace_back(row.Text(0), row.Text(1));
  return achievements;
}

bool GameStore::AddAchievement(const std::string& id, const std::string& achievementId, const std::string& time) {
  db_.Run("INSERT OR IGNORE INTO achievements(user_id, achievement_id, get_time) VALUES(?, ?, ?)",
          {id, achievementId, time});
  return db_.Changes() > 0;
}

std::vector<BestScoreRow> GameStore::BestScores(const std::string& id) {
  std::vector<BestScoreRow> scores;
  auto row = db_.Prepare(
      "SELECT track, difficulty, score, complete_rate, full_combo, clear FROM best_scores WHERE user_id = ? "
      "ORDER BY seq",
      {id});
  while (row.Step()) {
    scores.push_back(
        {row.Text(0), row.Text(1), static_cast<int>(row.Int(2)), row.Real(3), row.Int(4) != 0, row.Int(5) != 0});
  }
  return scores;
}

std::optional<BestScoreRow> GameStore::BestScore(const std::string& id, const std::string& track,
                                                 const std::string& difficulty) {
  for (auto& best : BestScores(id)) {
    if (best.trackAssetId == track && best.difficultyClassName == difficulty) return best;
  }
  return std::nullopt;
}

void GameStore::PutBestScore(const std::string& id, const BestScoreRow& best) {
  db_.Run(
      "INSERT INTO best_scores(user_id, track, difficulty, score, complete_rate, full_combo, clear) "
      "VALUES(?, ?, ?, ?, ?, ?, ?) ON CONFLICT(user_id, track, difficulty) DO UPDATE SET score = excluded.score, "
      "complete_rate = excluded.complete_rate, full_combo = excluded.full_combo, clear = excluded.clear",
      {id, best.trackAssetId, best.difficultyClassName, I(best.score), best.completeRate, B(best.isFullCombo),
       B(best.isClear)});
}

std::vector<std::pair<int, bool>> GameStore::ChallengeProgress(const std::string& id) {
  std::vector<std::pair<int, bool>> progress;
  auto row = db_.Prepare("SELECT level_id, passed FROM challenge_progress WHERE user_id = ? ORDER BY seq", {id});
  while (row.Step()) progress.emplace_back(static_cast<int>(row.Int(0)), row.Int(1) != 0);
  return progress;
}

void GameStore::SetChallengeProgress(const std::string& id, int levelId, bool passed) {
  db_.Run(
      "INSERT INTO challenge_progress(user_id, level_id, passed) VALUES(?, ?, ?) "
      "ON CONFLICT(user_id, level_id) DO UPDATE SET passed = excluded.passed",
      {id, I(levelId), B(passed)});
}

std::pair<int, int> GameStore::EventStars(const std::string& id, const std::string& eventId) {
  auto row =
      db_.Prepare("SELECT all_star, max_star FROM event_stars WHERE user_id = ? AND event_id = ?", {id, eventId});
  if (!row.Step()) return {0, 0};
  return {static_cast<int>(row.Int(0)), static_cast<int>(row.Int(1))};
}

void GameStore::SetEventStars(const std::string& id, const std::string& eventId, int allStar, int maxStar) {
  db_.Run(
      "INSERT INTO event_stars(user_id, event_id, all_star, max_star) VALUES(?, ?, ?, ?) "
      "ON CONFLICT(user_id, event_id) DO UPDATE SET all_star = excluded.all_star, max_star = excluded.max_star",
      {id, eventId, I(allStar), I(maxStar)});
}

std::string GameStore::AddMail(const std::string& id, const MailRow& mail) {
  const std::string mailId = RandomHex(8);
  db_.Run(
      "INSERT INTO mails(mail_id, user_id, title, content, received_time, expired_time, read, deleted, attachments) "
      "VALUES(?, ?, ?, ?, ?, ?, 0, 0, ?)",
      {mailId, id, mail.title, mail.content, mail.receivedTime, mail.expiredTime, GrantsText(mail.attachments)});
  return mailId;
}

std::vector<MailRow> GameStore::Mails(const std::string& id) {
  std::vector<MailRow> mails;
  auto row = db_.Prepare(
      "SELECT mail_id, title, content, received_time, expired_time, read, deleted, attachments FROM mails "
      "WHERE user_id = ? AND deleted = 0 ORDER BY seq",
      {id});
  while (row.Step()) {
    mails.push_back({row.Text(0), row.Text(1), row.Text(2), row.Text(3), row.Text(4), row.Int(5) != 0, row.Int(6) != 0,
                     GrantsFromText(row.Text(7))});
  }
  return mails;
}

std::optional<MailRow> GameStore::Mail(const std::string& id, const std::string& mailId) {
  for (auto& mail : Mails(id)) {
    if (mail.mailId == mailId) return mail;
  }
  return std::nullopt;
}

void GameStore::SetMailFlags(const std::string& id, const std::string& mailId, bool read, bool deleted) {
  db_.Run("UPDATE mails SET read = ?, deleted = ? WHERE user_id = ? AND mail_id = ?",
          {B(read), B(deleted), id, mailId});
}

std::vector<UserShopEntry> GameStore::UserShop(const std::string& id) {
  std::vector<UserShopEntry> shop;
  // Rows of the newcomer list (written by older servers) are left out: it comes from the world.
  auto row = db_.Prepare(
      "SELECT item_id, price, is_coin FROM user_shop WHERE user_id = ? AND newcomer = 0 ORDER BY seq", {id});
  while (row.Step()) shop.push_back({row.Text(0), static_cast<int>(row.Int(1)), row.Int(2) != 0, false});
  return shop;
}

void GameStore::ReplaceUserShop(const std::string& id, const std::vector<UserShopEntry>& entries) {
  db_.Run("DELETE FROM user_shop WHERE user_id = ?", {id});
  for (const auto& entry : entries) {
    db_.Run("INSERT OR IGNORE INTO user_shop(user_id, item_id, price, is_coin, newcomer) VALUES(?, ?, ?, ?, 0)",
            {id, entry.id, I(entry.price), B(entry.isCoinPrice)});
  }
}

bool GameStore::AddGiftCode(const GiftCodeRow& gift) {
  db_.Run("INSERT OR IGNORE INTO gift_codes(code, title, content, attachments) VALUES(?, ?, ?, ?)",
          {gift.code, gift.title, gift.content, GrantsText(gift.attachments)});
  return db_.Changes() > 0;
}

std::optional<GiftCodeRow> GameStore::GiftCode(const std::string& code) {
  auto row = db_.Prepare("SELECT code, title, content, attachments FROM gift_codes WHERE code = ?", {code});
  if (!row.Step()) return std::nullopt;
  return GiftCodeRow{row.Text(0), row.Text(1), row.Text(2), GrantsFromText(row.Text(3))};
}

bool GameStore::Redeemed(const std::string& code, const std::string& id) {
  auto row = db_.Prepare("SELECT 1 FROM gift_redemptions WHERE code = ? AND user_id = ?", {code, id});
  return row.Step();
}

void GameStore::MarkRedeemed(const std::string& code, const std::string& id) {
  db_.Run("INSERT OR IGNORE INTO gift_redemptions(code, user_id) VALUES(?, ?)", {code, id});
}

std::optional<StoredReply> GameStore::KeptReply(const std::string& id, const char* scope, const std::string& key) {
  auto row = db_.Prepare("SELECT status, reply, headers FROM kept_replies WHERE user_id = ? AND scope = ? AND key = ?",
                         {id, std::string(scope), key});
  if (!row.Step()) return std::nullopt;
  return StoredReply{static_cast<int>(row.Int(0)), row.Text(1), HeadersFromText(row.Text(2))};
}

void GameStore::KeepReply(const std::string& id, const char* scope, const std::string& key, const StoredReply& reply) {
  db_.Run(
      "INSERT INTO kept_replies(user_id, scope, key, status, reply, headers) VALUES(?, ?, ?, ?, ?, ?) "
      "ON CONFLICT(user_id, scope, key) DO UPDATE SET status = excluded.status, reply = excluded.reply, "
      "headers = excluded.headers",
      {id, std::string(scope), key, I(reply.status), reply.text, HeadersText(reply.headers)});
}

std::int64_t GameStore::AddOwnedCard(const std::string& ownerId, const OwnedCardRow& card) {
  // One card per player met: a newer exchange replaces the older card (under a new serial).
  db_.Run("DELETE FROM owned_cards WHERE owner_id = ? AND from_user_id = ?", {ownerId, card.userId});
  db_.Run("INSERT INTO owned_cards(owner_id, from_user_id, from_name, exchange_time, qylcard) VALUES(?, ?, ?, ?, ?)",
          {ownerId, card.userId, card.userName, card.exchangeTime, card.qylcard});
  return db_.LastInsertId();
}

std::vector<OwnedCardRow> GameStore::OwnedCards(const std::string& ownerId, std::int64_t serialAfter) {
  std::vector<OwnedCardRow> cards;
  auto row = db_.Prepare(
      "SELECT serial, from_user_id, from_name, exchange_time, qylcard FROM owned_cards WHERE owner_id = ? AND serial > "
      "? "
      "ORDER BY serial DESC",
      {ownerId, serialAfter});
  while (row.Step()) cards.push_back({row.Int(0), row.Text(1), row.Text(2), row.Text(3), row.Text(4)});
  return cards;
}

int GameStore::OwnedCardsUpTo(const std::string& ownerId, std::int64_t serial) {
  auto row = db_.Prepare("SELECT COUNT(*) FROM owned_cards WHERE owner_id = ? AND serial <= ?", {ownerId, serial});
  return row.Step() ? static_cast<int>(row.Int(0)) : 0;
}

void GameStore::AddOwnedStaticCard(const std::string& id, const std::string& cardId, const std::string& time) {
  db_.Run("INSERT OR IGNORE INTO owned_static_cards(user_id, card_id, exchange_time) VALUES(?, ?, ?)",
          {id, cardId, time});
}

std::vector<std::pair<std::string, std::string>> GameStore::OwnedStaticCards(const std::string& id) {
  std::vector<std::pair<std::string, std::string>> cards;
  auto row = db_.Prepare("SELECT card_id, exchange_time FROM owned_static_cards WHERE user_id = ? ORDER BY seq", {id});
  while (row.Step()) cards.emplace_back(row.Text(0), row.Text(1));
  return cards;
}

bool GameStore::AddTransferCode(const std::string& code, const std::string& id) {
  db_.Run("INSERT OR IGNORE INTO transfer_codes(code, user_id) VALUES(?, ?)", {code, id});
  return db_.Changes() > 0;
}

std::optional<std::string> GameStore::TransferCodeOwner(const std::string& code) {
  auto row = db_.Prepare("SELECT user_id FROM transfer_codes WHERE code = ?", {code});
  if (!row.Step()) return std::nullopt;
  return row.Text(0);
}

void GameStore::MoveUserData(const std::string& from, const std::string& to) {
  // Tables keyed by the user whose rows are the player's data; the login, its account and the replies
  // kept for its requests stay where they are.
  static constexpr const char* kTables[][2] = {
      {"user_strings", "user_id"},     {"owned_products", "user_id"}, {"owned_items", "user_id"},
      {"achievements", "user_id"},     {"best_scores", "user_id"},    {"challenge_progress", "user_id"},
      {"event_stars", "user_id"},      {"mails", "user_id"},          {"user_shop", "user_id"},
      {"gift_redemptions", "user_id"}, {"owned_cards", "owner_id"},   {"owned_static_cards", "user_id"}};
  db_.Run("DELETE FROM transfer_codes WHERE user_id = ?", {from});
  for (const auto& [table, column] : kTables) {
    const std::string name(table);
    const std::string key(column);
    db_.Run("DELETE FROM " + name + " WHERE " + key + " = ?", {to});
    db_.Run("UPDATE " + name + " SET " + key + " = ? WHERE " + key + " = ?", {to, from});
  }
  auto source = FindUser(from);
  auto target = FindUser(to);
  if (!source || !target) throw std::runtime_error("a transfer between users that do not exist");
  UserRow moved = *source;
  moved.id = target->id;
  moved.token = target->token;
  moved.userId = target->userId;
  SaveUser(moved);
  // The account the data came from starts again as a new player.
  UserRow fresh = NewPlayer(*source);
  SaveUser(fresh);
  FillNewPlayer(fresh, {});
}

UserRow GameStore::NewPlayer(const UserRow& identity) const {
  UserRow user;
  user.id = identity.id;
  user.token = identity.token;
  user.userId = identity.userId;
  user.username = identity.username;
  const std::string now = DateTimeText(clock_.Now());
  auto card = catalogue_.StartingCard();
  card["createTime"] = now;
  user.qylcard = JsonText(card);
  user.mailSyncId = RandomHex(4);
  user.unlockCurrent = catalogue_.FirstAutoUnlockGood();
  // Due at once: the first shop request draws the player's first list.
  user.shopRefreshTime = now;
  return user;
}

void GameStore::FillNewPlayer(const UserRow& user, const std::vector<std::string>& features) {
  for (const auto& track : catalogue_.StartingTracks()) AddString(user.id, kUnlockedLevels, track);
  for (const auto& track : catalogue_.VisibleTracks()) AddString(user.id, kAppearLevels, track);
  for (const auto& track : catalogue_.StartingTracks()) {
    if (!HasString(user.id, kAppearLevels, track)) AddString(user.id, kAppearLevels, track);
  }
  for (const auto& feature : features) AddString(user.id, kFeatures, feature);
  for (const int goodId : catalogue_.StartingGoods()) SetProductCount(user.id, goodId, 1);
  for (const auto& item : catalogue_.StartingItems()) AddItem(user.id, item.itemId, item.num);
}

std::string GameStore::AddBroadcast(const BroadcastRow& broadcast) {
  const std::string broadcastId = RandomHex(8);
  db_.Run(
      "INSERT INTO broadcasts(broadcast_id, message, start_time, end_time, interval, is_countdown) "
      "VALUES(?, ?, ?, ?, ?, ?)",
      {broadcastId, broadcast.message, broadcast.startTime, broadcast.endTime, I(broadcast.interval),
       B(broadcast.isCountdown)});
  // A new sync id tells every client that its list is out of date.
  SetMeta("broadcastSyncId", RandomHex(4));
  return broadcastId;
}

std::vector<BroadcastRow> GameStore::Broadcasts() {
  std::vector<BroadcastRow> broadcasts;
  auto row = db_.Prepare(
      "SELECT broadcast_id, message, start_time, end_time, interval, is_countdown FROM broadcasts ORDER BY seq");
  while (row.Step()) {
    broadcasts.push_back(
        {row.Text(0), row.Text(1), row.Text(2), row.Text(3), static_cast<int>(row.Int(4)), row.Int(5) != 0});
  }
  return broadcasts;
}

std::string GameStore::BroadcastSyncId() { return Meta("broadcastSyncId"); }

}  // namespace devserver
