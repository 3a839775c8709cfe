#include "devserver/command_handler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "devserver/json_field.h"

namespace devserver {

namespace {

using Json = nlohmann::ordered_json;

// A request the command cannot take: answered with its status and a JSON error body of code and text.
struct Refusal {
  int status;
  int code;
  std::string message;
};

constexpr int kBadRequest = 1000;

Json Envelope(int code, const std::string& message) { return Json{{"code", code}, {"message", message}}; }
Json Envelope(const Json& data) {
  Json reply = Envelope(0, "");
  reply["data"] = data;
  return reply;
}

Json ErrorBody(int code, const std::string& message) { return Json{{"message", message}, {"code", code}}; }

template <typename T>
T Field(const Json& body, const char* key, T fallback) {
  try {
    return JsonField<T>(body, key, std::move(fallback));
  } catch (const FieldError& e) {
    throw Refusal{400, kBadRequest, e.what()};
  }
}

std::string Kind(const std::string& itemId) { return itemId.substr(0, itemId.find('.')); }

// Kinds that a grant adds to the user's owned items.
bool IsOwnedItemKind(const std::string& kind) {
  static const std::array<const char*, 7> kKinds = {"illustration", "altIllustration", "layout", "bio", "item", "mod",
                                                    "event"};
  return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

// An order id names one purchase intent of a user: the client repeats it on a retry.
bool ValidOrderId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// The purchase's optional "orderId"; a refusal when it is present and not a valid id.
std::optional<std::string> OrderIdOf(const std::string& text) {
  const Json body = Json::parse(text, nullptr, false);
  if (!body.is_object()) return std::nullopt;  // the command itself refuses such a body
  const auto it = body.find("orderId");
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string() || !ValidOrderId(it->get<std::string>())) {
    throw Refusal{400, kBadRequest, "orderId takes 1 to 64 of A-Z, a-z, 0-9 and -"};
  }
  return it->get<std::string>();
}

int StarsOf(double completeRatePercent) {
  static constexpr std::array<double, 7> kThresholds = {59.999, 69.999, 79.999, 89.999, 99.999, 109.999, 119.999};
  return static_cast<int>(std::count_if(kThresholds.begin(), kThresholds.end(),
                                        [&](double threshold) { return completeRatePercent >= threshold; }));
}

}  // namespace

bool CommandHandler::Knows(const std::string& command) {
  static const std::array<const char*, 21> kCommands = {"kl_login",
                                                        "game_start",
                                                        "after_play",
                                                        "after_play_in_challenge",
                                                        "purchase",
                                                        "fetch_user_info",
                                                        "change_username",
                                                        "get_user_shop",
                                                        "buy_user_shop_item",
                                                        "set_qylcard",
                                                        "inherit_data",
                                                        "fetch_own_qylcard",
                                                        "update_own_qylcard_read",
                                                        "event",
                                                        "get_broadcasts",
                                                        "get_mails",
                                                        "read_mail",
                                                        "delete_mail",
                                                        "get_booking_status",
                                                        "set_booking_status",
                                                        "kl/redeem_gift_code"};
  return std::find(kCommands.begin(), kCommands.end(), command) != kCommands.end();
}

namespace {

// The state one command works on: the user row and the store, with the grant rules shared by mail,
// gift codes, challenge drops, purchases and the user shop.
class Session {
 public:
  Session(GameStore& store, const GameCatalogue& catalogue, UserRow& user)
      : store_(store), catalogue_(catalogue), user_(user) {}

  UserRow& User() { return user_; }
  GameStore& Store() { return store_; }
  const GameCatalogue& Catalogue() { return catalogue_; }

  // One grant of a global item id; true when it added a track the user did not own.
  bool Grant(const devserver::Grant& grant) {
    const std::string kind = Kind(grant.itemId);
    if (kind == "coin") {
      user_.coin += grant.num;
    } else if (kind == "dot") {
      user_.dot += grant.num;
    } else if (kind == "track") {
      if (store_.HasString(user_.id, kUnlockedLevels, grant.itemId)) return false;
      store_.AddString(user_.id, kUnlockedLevels, grant.itemId);
      if (!store_.HasString(user_.id, kAppearLevels, grant.itemId)) {
        store_.AddString(user_.id, kAppearLevels, grant.itemId);
      }
      return true;
    } else if (kind == "qylcard") {
      if (!store_.HasString(user_.id, kStaticQylcards, grant.itemId)) {
        store_.AddString(user_.id, kStaticQylcards, grant.itemId);
      }
    } else if (kind == "achievement") {
      store_.AddAchievement(user_.id, grant.itemId, DateTimeText(std::time(nullptr)));
    } else if (kind == "product") {
      try {
        const int goodId = std::stoi(grant.itemId.substr(grant.itemId.find('.') + 1));
        store_.SetProductCount(user_.id, goodId, store_.ProductCount(user_.id, goodId) + grant.num);
      } catch (const std::exception&) {
        // Not a good id: nothing to grant, as the client does.
      }
    } else if (IsOwnedItemKind(kind)) {
      store_.AddItem(user_.id, grant.itemId, grant.num);
    }
    return false;
  }

  // Owns a good once more with its tracks and grants; the tracks newly owned and the owned items granted
  // are added to the given arrays (the shape of the purchase and after-play answers).
  void OwnGood(const Good& good, Json& newLevels, Json& newItems) {
    store_.SetProductCount(user_.id, good.id, store_.ProductCount(user_.id, good.id) + 1);
    std::stringstream levels(good.content);
    std::string level;
    while (std::getline(levels, level, ';')) {
      if (level.empty()) continue;
      if (Grant({"track." + level, 1})) newLevels.push_back(Json{{"trackAssetId", "track." + level}, {"level", ""}});
    }
    for (const auto& grant : good.grants) {
      Grant(grant);
      if (IsOwnedItemKind(Kind(grant.itemId))) {
        newItems.push_back(Json{{"itemAssetId", grant.itemId}, {"amount", grant.num}});
      }
    }
    if (user_.unlockCurrent == good.id) {
      user_.unlockCurrent = -1;
      user_.unlockProgress = 0;
    }
  }

  bool Owns(int goodId) { return store_.ProductCount(user_.id, goodId) > 0; }

  bool PreTaskMet(const std::string& preTask) {
    if (preTask.empty()) return true;
    std::stringstream alternatives(preTask);
    std::string alternative;
    while (std::getline(alternatives, alternative, '|')) {
      std::stringstream parts(alternative);
      std::string part;
      bool met = true;
      while (std::getline(parts, part, '&')) {
        try {
          std::size_t used = 0;
          const int goodId = std::stoi(part, &used);
          met = met && used == part.size() && Owns(goodId);
        } catch (const std::exception&) {
          met = false;
        }
      }
      if (met) return true;
    }
    return false;
  }

  Json ChallengeProgressJson() {
    Json progress = Json::array();
    for (const auto& [levelId, passed] : store_.ChallengeProgress(user_.id)) {
      progress.push_back(Json{{"levelId", levelId}, {"passed", passed}});
    }
    return progress;
  }

  Json MailJson(const MailRow& mail) {
    Json attachments = Json::array();
    for (const auto& grant : mail.attachments)
      attachments.push_back(Json{{"itemId", grant.itemId}, {"num", grant.num}});
    return Json{{"mailId", mail.mailId},           {"title", mail.title},
                {"content", mail.content},         {"receivedTime", mail.receivedTime},
                {"expiredTime", mail.expiredTime}, {"read", mail.read},
                {"deleted", mail.deleted},         {"attachments", attachments}};
  }

  Json MailsJson() {
    Json mails = Json::array();
    for (const auto& mail : store_.Mails(user_.id)) mails.push_back(MailJson(mail));
    return mails;
  }

  // The user record as the client reads it, every list present.
  Json UserJson() {
    const std::string& id = user_.id;
    Json ownProducts = Json::array();
    for (const auto& [goodId, count] : store_.ProductCounts(id)) {
      ownProducts.push_back(Json{{"goodId", goodId}, {"purchaseCount", count}});
    }
    Json items = Json::array();
    for (const auto& [itemId, amount] : store_.Items(id)) {
      items.push_back(Json{{"itemAssetId", itemId}, {"amount", amount}});
    }
    Json achievements = Json::array();
    for (const auto& [achievementId, time] : store_.Achievements(id)) {
      achievements.push_back(Json{{"achievementId", achievementId}, {"getTime", time}});
    }
    Json best = Json::array();
    for (const auto& score : store_.BestScores(id)) {
      best.push_back(Json{{"trackAssetId", score.trackAssetId},
                          {"difficultyClassName", score.difficultyClassName},
                          {"score", score.score},
                          {"completeRate", score.completeRate},
                          {"isFullCombo", score.isFullCombo},
                          {"isClear", score.isClear}});
    }
    Json card = Json::parse(user_.qylcard, nullptr, false);
    if (card.is_discarded()) card = Json::object();
    return Json{
        {"_id", id},
        {"userId", user_.userId},
        {"username", user_.username},
        {"dot", user_.dot},
        {"coin", user_.coin},
        {"qylcard", card},
        {"getProducts", catalogue_.Products()},
        {"getOwnProducts", ownProducts},
        {"getItems", items},
        {"getOwnAchievements", achievements},
        {"myBest", best},
        {"unlockedLevels", store_.Strings(id, kUnlockedLevels)},
        {"appearLevels", store_.Strings(id, kAppearLevels)},
        {"ownQylcards",
         Json{{"qylcards", Json::array()}, {"staticQylcards", Json::array()}, {"readed", user_.ownCardsReaded}}},
        {"staticQylcards", store_.Strings(id, kStaticQylcards)},
        {"mails", MailsJson()},
        {"mailSyncId", user_.mailSyncId},
        {"features", store_.Strings(id, kFeatures)},
        {"unlockInfo", Json{{"current", user_.unlockCurrent}, {"progress", user_.unlockProgress}}},
        {"challenge", catalogue_.ChallengeLevels()},
        {"challengeProgress", ChallengeProgressJson()},
        {"userBatch", user_.userBatch}};
  }

 private:
  GameStore& store_;
  const GameCatalogue& catalogue_;
  UserRow& user_;
};

Json AfterPlay(Session& s, const Json& body) {
  auto& user = s.User();
  const auto track = Field<std::string>(body, "trackAssetId", "");
  const auto difficulty = Field<std::string>(body, "difficultyClassName", "");
  if (track.empty() || difficulty.empty()) {
    throw Refusal{400, kBadRequest, "trackAssetId and difficultyClassName are needed"};
  }
  const int score = Field<int>(body, "score", 0);
  const double rate = Field<double>(body, "completeRate", 0);
  const bool fullCombo = Field<int>(body, "miss", 0) == 0 && Field<int>(body, "bad", 0) == 0;
  const int stars = StarsOf(rate);

  BestScoreRow best = s.Store().BestScore(user.id, track, difficulty).value_or(BestScoreRow{track, difficulty});
  best.score = std::max(best.score, score);
  best.completeRate = std::max(best.completeRate, rate);
  best.isFullCombo = best.isFullCombo || fullCombo;
  best.isClear = best.isClear || stars > 0;
  s.Store().PutBestScore(user.id, best);

  const int deltaDot = stars * 10;
  user.dot += deltaDot;
  Json droppedLevels = Json::array();
  Json droppedItems = Json::array();
  Json unlocked = Json::array();
  // A cleared play moves the step-by-step unlock on by a quarter; the fourth owns the good.
  if (stars > 0 && user.unlockCurrent >= 0) {
    user.unlockProgress = std::min(1.0, user.unlockProgress + 0.25);
    if (user.unlockProgress >= 1.0) {
      if (auto good = s.Catalogue().FindGood(user.unlockCurrent)) {
        unlocked.push_back(good->id);
        s.OwnGood(*good, droppedLevels, droppedItems);
      }
      user.unlockCurrent = -1;
      user.unlockProgress = 0;
    }
  }
  return Json{{"newDot", user.dot},
              {"deltaDot", deltaDot},
              {"dropedItems", droppedItems},
              {"dropedLevels", droppedLevels},
              {"currentUnlockProduct", user.unlockCurrent},
              {"unlockProgress", user.unlockProgress},
              {"unlockedProducts", unlocked},
              {"extraData", Json::array()}};
}

Json AfterPlayInChallenge(Session& s, const Json& body) {
  auto& user = s.User();
  const int levelId = Field<int>(body, "levelId", 0);
  const auto level = s.Catalogue().FindChallengeLevel(levelId);
  if (!level) return Envelope(2, "no such challenge level");
  const bool passed = Field<double>(body, "completeRate", 0) >= level->passRate;
  bool passedBefore = false;
  for (const auto& [id, done] : s.Store().ChallengeProgress(user.id)) {
    if (id == levelId) passedBefore = done;
  }
  Json drops = Json::array();
  if (passed && !passedBefore) {
    for (const auto& drop : level->drops) {
      s.Grant(drop);
      drops.push_back(Json{{"itemId", drop.itemId}, {"num", drop.num}});
    }
  }
  s.Store().SetChallengeProgress(user.id, levelId, passed || passedBefore);
  return Envelope(Json{{"levelId", levelId}, {"progress", s.ChallengeProgressJson()}, {"dropPriceItems", drops}});
}

Json Purchase(Session& s, const Json& body) {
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

Json UserShopJson(Session& s, bool refreshed) {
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

Json BuyUserShopItem(Session& s, const Json& body) {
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

Json ChangeUsername(Session& s, const Json& body) {
  const auto name = Field<std::string>(body, "username", "");
  static const std::regex kRule("^[a-zA-Z0-9]{1,10}$");
  if (!std::regex_match(name, kRule)) return Envelope(1, "the user name is not allowed");
  if (s.Store().UsernameTakenByOther(s.User().id, name)) return Envelope(3, "the user name is taken");
  auto& username = s.User().username;
  const auto hash = username.find('#');
  username = name + (hash == std::string::npos ? std::string() : username.substr(hash));
  return Envelope(0, "");
}

Json ReadMail(Session& s, const Json& body) {
  const auto ids = Field<std::vector<std::string>>(body, "mailId", {});
  Json granted = Json::array();
  for (const auto& mailId : ids) {
    auto mail = s.Store().Mail(s.User().id, mailId);
    if (!mail || mail->read) continue;
    s.Store().SetMailFlags(s.User().id, mailId, true, false);
    for (const auto& attachment : mail->attachments) {
      s.Grant(attachment);
      granted.push_back(Json{{"itemId", attachment.itemId}, {"num", attachment.num}});
    }
  }
  return Envelope(granted);
}

Json DeleteMail(Session& s, const Json& body) {
  for (const auto& mailId : Field<std::vector<std::string>>(body, "mailId", {})) {
    if (auto mail = s.Store().Mail(s.User().id, mailId)) s.Store().SetMailFlags(s.User().id, mailId, mail->read, true);
  }
  return Envelope(0, "");
}

Json RedeemGiftCode(Session& s, const Json& body) {
  const auto code = Field<std::string>(body, "giftCode", "");
  const auto gift = s.Store().GiftCode(code);
  if (!gift) return Envelope(310004, "no such gift code");
  if (s.Store().Redeemed(code, s.User().id)) return Envelope(310005, "the gift code has been used");
  s.Store().MarkRedeemed(code, s.User().id);
  const std::time_t now = std::time(nullptr);
  s.Store().AddMail(s.User().id, MailRow{"", gift->title, gift->content, DateTimeText(now),
                                         DateTimeText(now + 30 * 24 * 3600), false, false, gift->attachments});
  s.User().mailSyncId = RandomHex(4);
  return Envelope(0, "");
}

Json SpecialEvent(Session& s, const Json& body) {
  const auto eventId = Field<std::string>(body, "id", "");
  auto [allStar, maxStar] = s.Store().EventStars(s.User().id, eventId);
  if (!Field<bool>(body, "onlyCheck", false)) {
    const int newStar = Field<int>(body, "newStar", 0);
    allStar += newStar;
    maxStar = std::max(maxStar, newStar);
    s.Store().SetEventStars(s.User().id, eventId, allStar, maxStar);
  }
  return Envelope(Json{{"allStar", allStar}, {"maxStar", maxStar}});
}

Json Broadcasts(Session& s) {
  Json broadcasts = Json::array();
  for (const auto& b : s.Store().Broadcasts()) {
    broadcasts.push_back(Json{{"broadcastId", b.broadcastId},
                              {"message", b.message},
                              {"startTime", b.startTime},
                              {"endTime", b.endTime},
                              {"interval", b.interval},
                              {"isCountdown", b.isCountdown}});
  }
  return Envelope(Json{{"syncId", s.Store().BroadcastSyncId()}, {"broadcasts", broadcasts}});
}

}  // namespace

nlohmann::ordered_json CommandHandler::Run(const std::string& command, UserRow& user, const std::string& text) {
  Json body = Json::parse(text, nullptr, false);
  if (body.is_discarded()) throw Refusal{400, kBadRequest, "the request body is not JSON"};
  if (!body.is_object()) throw Refusal{400, kBadRequest, "the request body is not a JSON object"};
  Session s(store_, catalogue_, user);
  if (command == "kl_login") return s.UserJson();
  if (command == "fetch_user_info") return Envelope(s.UserJson());
  if (command == "game_start") return Envelope(Json(RandomHex(8)));
  if (command == "after_play") return AfterPlay(s, body);
  if (command == "after_play_in_challenge") return AfterPlayInChallenge(s, body);
  if (command == "purchase") return Purchase(s, body);
  if (command == "change_username") return ChangeUsername(s, body);
  if (command == "get_user_shop") {
    const bool refresh = Field<bool>(body, "refresh", false);
    if (refresh) user.shopRefreshTime = DateTimeText(std::time(nullptr) + 24 * 3600);
    return Envelope(UserShopJson(s, refresh));
  }
  if (command == "buy_user_shop_item") return BuyUserShopItem(s, body);
  if (command == "set_qylcard") {
    user.qylcard = body.dump();
    return Envelope(0, "");
  }
  if (command == "inherit_data") return Envelope(1, "no such transfer code");
  if (command == "fetch_own_qylcard") return Envelope(Json{{"cards", Json::array()}, {"cardsBefore", 0}});
  if (command == "update_own_qylcard_read") {
    user.ownCardsReaded = Field<int>(body, "readed", user.ownCardsReaded);
    return Envelope(0, "");
  }
  if (command == "event") return SpecialEvent(s, body);
  if (command == "get_broadcasts") return Broadcasts(s);
  if (command == "get_mails") return Envelope(Json{{"syncId", user.mailSyncId}, {"mails", s.MailsJson()}});
  if (command == "read_mail") return ReadMail(s, body);
  if (command == "delete_mail") return DeleteMail(s, body);
  if (command == "get_booking_status") return Envelope(Json(user.bookingPhone.empty() ? "0" : "1"));
  if (command == "set_booking_status") {
    user.bookingPhone = Field<std::string>(body, "phone", "");
    return Envelope(0, "");
  }
  if (command == "kl/redeem_gift_code") return RedeemGiftCode(s, body);
  throw Refusal{404, 1001, "unknown command " + command};
}

CommandReply CommandHandler::Handle(const std::string& command, const CommandContext& context,
                                    const std::string& body) {
  CommandReply reply;
  if (!Knows(command)) {
    reply.status = 404;
    reply.text = ErrorBody(1001, "unknown command " + command).dump();
    return reply;
  }
  auto user = context.token.empty() ? std::nullopt : store_.FindUserByToken(context.token);
  if (!user) {
    // The client reads this plain text as an expired login.
    reply.status = 401;
    reply.text = "Expired";
    reply.contentType = "text/plain";
    return reply;
  }
  reply.userId = user->id;
  std::optional<std::string> orderId;
  try {
    if (command == "purchase") orderId = OrderIdOf(body);
    // A repeated order is answered as it was the first time, and nothing is applied again.
    if (auto stored = orderId ? store_.KeptReply(user->id, kOrderScope, *orderId) : std::nullopt) {
      reply.status = stored->status;
      reply.text = std::move(stored->text);
      return reply;
    }
    SqlTransaction transaction(store_.Db());
    const auto answer = Run(command, *user, body);
    store_.SaveUser(*user);
    reply.text = answer.dump();
    if (orderId) store_.KeepReply(user->id, kOrderScope, *orderId, {reply.status, reply.text});
    transaction.Commit();
  } catch (const Refusal& refusal) {
    reply.status = refusal.status;
    reply.text = ErrorBody(refusal.code, refusal.message).dump();
    // A refused order stays refused, so that a retry cannot turn into a second, later purchase.
    if (orderId && refusal.code != kBadRequest)
      store_.KeepReply(user->id, kOrderScope, *orderId, {reply.status, reply.text});
    return reply;
  }
  // A client whose sync id is out of date is told to fetch again (not on the fetch itself, nor at login,
  // where it has no list yet).
  if (command != "kl_login") {
    if (command != "get_mails" && context.mailSyncId && !context.mailSyncId->empty() &&
        *context.mailSyncId != user->mailSyncId) {
      reply.headers.emplace_back("mail-expires", "true");
    }
    const std::string broadcastSyncId = store_.BroadcastSyncId();
    if (command != "get_broadcasts" && context.broadcastSyncId && !context.broadcastSyncId->empty() &&
        *context.broadcastSyncId != broadcastSyncId) {
      reply.headers.emplace_back("broadcast-expires", "true");
    }
  }
  return reply;
}

}  // namespace devserver
