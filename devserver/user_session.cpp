/*
 * Applies rewards and purchases to one user and builds the JSON that describes that user. Grant is
 * the common path: Achieve uses it for an achievement's awards and OwnGood for what a good
 * contains. Balances and the current unlock change in user_, while levels, items, cards,
 * achievements and product counts go through store_. Achieve also collects what was earned, which
 * AchievementHeaders later turns into reply headers, so it has to be called after the last
 * Achieve. The JSON builders read user_ and store_ afresh on each call and show the state of that
 * moment.
 */
#include "devserver/user_session.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <limits>
#include <sstream>

namespace devserver {

namespace {

// The list starts as Json::array() so that a mail without attachments gives [] and not null.
Json MailJson(const MailRow& mail) {
  Json attachments = Json::array();
  for (const auto& grant : mail.attachments) attachments.push_back(Json{{"itemId", grant.itemId}, {"num", grant.num}});
  return Json{{"mailId", mail.mailId},           {"title", mail.title},
              {"content", mail.content},         {"receivedTime", mail.receivedTime},
              {"expiredTime", mail.expiredTime}, {"read", mail.read},
              {"deleted", mail.deleted},         {"attachments", attachments}};
}

}  // namespace

// The part before the first dot: "track.abc" gives "track". An id without a dot is its own kind,
// which is how a plain "coin" works.
std::string ItemKind(const std::string& itemId) { return itemId.substr(0, itemId.find('.')); }

bool IsOwnedItemKind(const std::string& kind) {
  static const std::array<const char*, 7> kKinds = {"illustration", "altIllustration", "layout", "bio", "item", "mod",
                                                    "event"};
  return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

// One star for each threshold reached: 85.5 passes the first three and gives 3, while 120 gives 7.
// The thresholds lie 0.001 under the whole numbers, so a rate a hair below 100 through rounding
// still earns its star.
int StarsOf(double completeRatePercent) {
  static constexpr std::array<double, 7> kThresholds = {59.999, 69.999, 79.999, 89.999, 99.999, 109.999, 119.999};
  return static_cast<int>(std::count_if(kThresholds.begin(), kThresholds.end(),
                                        [&](double threshold) { return completeRatePercent >= threshold; }));
}

// Worked out anew from the best scores: rates of 100 and 60 give 5 + 1 = 6.
std::int64_t UserSession::StarTotal() {
  std::int64_t total = 0;
  for (const auto& best : store_.BestScores(user_.id)) total += StarsOf(best.completeRate);
  return total;
}

// The sum is formed in 64 bits and then held to the range of int, so 2147483647 plus 10 stays
// 2147483647 instead of overflowing. A negative delta is held at the lower end in the same way.
int ClampedSum(int value, std::int64_t delta) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{value} + delta, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

std::time_t UserSession::Now() const { return store_.Now(); }

// True only when a track was newly unlocked, which OwnGood relies on to list new levels; every
// other kind returns false even when something was granted. An unknown kind changes nothing.
bool UserSession::Grant(const devserver::Grant& grant) {
  const std::string kind = ItemKind(grant.itemId);
  if (kind == "coin") {
    user_.coin = ClampedSum(user_.coin, grant.num);
  } else if (kind == "dot") {
    user_.dot = ClampedSum(user_.dot, grant.num);
  } else if (kind == "track") {
    if (store_.HasString(user_.id, kUnlockedLevels, grant.itemId)) return false;
    store_.AddString(user_.id, kUnlockedLevels, grant.itemId);
    // Checked apart from the unlock, because a level may already be in the appear list while still
    // locked.
    if (!store_.HasString(user_.id, kAppearLevels, grant.itemId)) {
      store_.AddString(user_.id, kAppearLevels, grant.itemId);
    }
    return true;
  } else if (kind == "qylcard") {
    if (!store_.HasString(user_.id, kStaticQylcards, grant.itemId)) {
      store_.AddString(user_.id, kStaticQylcards, grant.itemId);
    }
  } else if (kind == "achievement") {
    // Records the achievement alone; its awards and its header entry come from Achieve.
    store_.AddAchievement(user_.id, grant.itemId, DateTimeText(Now()));
  } else if (kind == "product") {
    try {
      // "product.12" gives 12. Without a dot, npos + 1 wraps to 0, so the whole id goes to stoi,
      // which throws for a text such as "product".
      const int goodId = std::stoi(grant.itemId.substr(grant.itemId.find('.') + 1));
      store_.SetProductCount(user_.id, goodId, ClampedSum(store_.ProductCount(user_.id, goodId), grant.num));
    } catch (const std::exception&) {
      // Not a good id: nothing to grant, as the client does.
    }
  } else if (IsOwnedItemKind(kind)) {
    store_.AddItem(user_.id, grant.itemId, grant.num);
  }
  return false;
}

// Several achievements may share a rule, so the whole catalogue is walked and each match is tried.
void UserSession::Achieve(const std::string& rule) {
  for (const auto& achievement : catalogue_.Achievements()) {
    if (achievement.rule != rule) continue;
    // An achievement that was not added is skipped, which keeps its awards from being given and
    // announced again.
    if (!store_.AddAchievement(user_.id, achievement.id, DateTimeText(Now()))) continue;
    newAchievements_.push_back(achievement.id);
    for (const auto& award : achievement.awards) {
      Grant({award, 1});
      // Listed whether or not Grant changed anything, so an award for a track the user already has
      // is still announced.
      awards_.push_back(award);
    }
  }
}

// A header is left out when its list is empty: an achievement without awards produces
// "new-achievements" alone.
std::vector<std::pair<std::string, std::string>> UserSession::AchievementHeaders() const {
  std::vector<std::pair<std::string, std::string>> headers;
  if (!newAchievements_.empty()) {
    Json list = Json::array();
    for (const auto& id : newAchievements_) list.push_back(Json{{"achievementId", id}, {"show", true}});
    headers.emplace_back("new-achievements", JsonText(Json{{"achievements", list}}));
  }
  if (!awards_.empty()) headers.emplace_back("achievement-extra-awards", JsonText(Json{{"awards", awards_}}));
  return headers;
}

// Adds to newLevels and newItems without clearing them, so one pair of lists can gather the
// results of several goods.
void UserSession::OwnGood(const Good& good, Json& newLevels, Json& newItems) {
  store_.SetProductCount(user_.id, good.id, ClampedSum(store_.ProductCount(user_.id, good.id), 1));
  if (good.eventId == catalogue_.IllustrationGoodsEvent()) {
    // An illustration good's content is the illustration it unlocks.
    if (!good.content.empty()) {
      // Here the content must be a full item id including its kind, whereas the level names below
      // get "track." put in front.
      Grant({good.content, 1});
      newItems.push_back(Json{{"itemAssetId", good.content}, {"amount", 1}});
    }
  } else {
    std::stringstream levels(good.content);
    std::string level;
    // "a;b" unlocks "track.a" and "track.b"; empty pieces, as in "a;;b", are skipped. A level the
    // user already has is not reported as new.
    while (std::getline(levels, level, ';')) {
      if (level.empty()) continue;
      if (Grant({"track." + level, 1})) newLevels.push_back(Json{{"trackAssetId", "track." + level}, {"level", ""}});
    }
  }
  for (const auto& grant : good.grants) {
    Grant(grant);
    // Grants of other kinds, such as coins, take effect but are not listed as items.
    if (IsOwnedItemKind(ItemKind(grant.itemId))) {
      newItems.push_back(Json{{"itemAssetId", grant.itemId}, {"amount", grant.num}});
    }
  }
  // Owning the good that was being unlocked ends that unlock, and its progress is cleared so that
  // it does not carry over to the next one.
  if (user_.unlockCurrent == good.id) {
    user_.unlockCurrent = -1;
    user_.unlockProgress = 0;
  }
}

bool UserSession::Owns(int goodId) { return store_.ProductCount(user_.id, goodId) > 0; }

// "|" separates alternatives and "&" joins the goods one alternative needs. For "12&15|20", owning
// 20 is enough, and so is owning both 12 and 15, but 12 alone is not. An empty text asks for
// nothing and is met.
bool UserSession::PreTaskMet(const std::string& preTask) {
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
        // stoi stops at the first non-digit, so the used length is compared to turn down a part
        // such as "12x". Once a part has failed, the remaining ones are no longer looked up in the
        // store.
        met = met && used == part.size() && Owns(goodId);
      } catch (const std::exception&) {
        met = false;
      }
    }
    if (met) return true;
  }
  return false;
}

Json UserSession::ChallengeProgressJson() {
  Json progress = Json::array();
  for (const auto& [levelId, passed] : store_.ChallengeProgress(user_.id)) {
    progress.push_back(Json{{"levelId", levelId}, {"passed", passed}});
  }
  return progress;
}

// No mail is filtered out here; being read or deleted goes out as a flag.
Json UserSession::MailsJson() {
  Json mails = Json::array();
  for (const auto& mail : store_.Mails(user_.id)) mails.push_back(MailJson(mail));
  return mails;
}

Json OwnedCardJson(const OwnedCardRow& card) {
  // With exceptions turned off, a broken text gives a discarded value. That is not an object, so
  // it becomes {} like any other non-object, and one bad card does not spoil the whole list.
  Json face = Json::parse(card.qylcard, nullptr, false);
  if (!face.is_object()) face = Json::object();
  return Json{{"cardSerial", card.serial},
              {"userId", card.userId},
              {"userName", card.userName},
              {"exchangeTime", card.exchangeTime},
              {"qylcard", face}};
}

Json UserSession::OwnQylcardsJson() {
  Json cards = Json::array();
  for (const auto& card : store_.OwnedCards(user_.id)) cards.push_back(OwnedCardJson(card));
  Json statics = Json::array();
  for (const auto& [cardId, time] : store_.OwnedStaticCards(user_.id)) {
    statics.push_back(Json{{"cardId", cardId}, {"exchangeTime", time}});
  }
  return Json{{"qylcards", cards}, {"staticQylcards", statics}, {"readed", user_.ownCardsReaded}};
}

// Gathers the user's whole state in one object, with the catalogue's products and challenge levels
// beside the user's own counts and progress. It queries the store for each list, so changes must
// be made before it is called to appear in the result.
Json UserSession::UserJson() {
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
  // Only a text that does not parse is replaced here; valid JSON of another type passes through
  // unchanged, unlike in OwnedCardJson.
  if (card.is_discarded()) card = Json::object();
  return Json{{"_id", id},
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
              {"ownQylcards", OwnQylcardsJson()},
              {"staticQylcards", store_.Strings(id, kStaticQylcards)},
              {"mails", MailsJson()},
              {"mailSyncId", user_.mailSyncId},
              {"features", store_.Strings(id, kFeatures)},
              {"unlockInfo", Json{{"current", user_.unlockCurrent}, {"progress", user_.unlockProgress}}},
              {"challenge", catalogue_.ChallengeLevels()},
              {"challengeProgress", ChallengeProgressJson()},
              {"userBatch", user_.userBatch}};
}

}  // namespace devserver
