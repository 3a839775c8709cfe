// The logged-in player as the game server knows them: balances, the shop and what was bought, items,
// achievements, best results, owned and visible tracks, cards, mail, feature flags and challenge
// progress. Fetched at login and kept as one object that the services update in place.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "core/catalogue/challenge_level_info.h"
#include "core/catalogue/challenge_progress_item.h"
#include "core/catalogue/qylcard_info.h"
#include "core/save/best_score.h"
#include "engine/text/json_field.h"
#include "online/neighbours/mail_info.h"
#include "online/neighbours/own_qylcards.h"
#include "online/payment/owned_item_info.h"
#include "online/payment/owned_product_info.h"
#include "online/payment/qylvane_product_event.h"
#include "online/session/achievement_info_json.h"
#include "online/session/auto_unlock_info.h"

namespace qylvane {

struct User {
  // The server's key of the user; every per-user key of the settings store ends in it.
  std::string _id;
  std::string userId;
  // Screens show the part before the first "#".
  std::string username;
  int32_t dot = 0;
  int32_t coin = 0;
  QylcardInfo qylcard;
  std::vector<QylvaneProductEvent> getProducts;
  std::vector<OwnedProductInfo> getOwnProducts;
  std::vector<OwnedItemInfo> getItems;
  std::vector<AchievementInfo> getOwnAchievements;
  std::vector<BestScore> myBest;
  // "track.<level id>".
  std::vector<std::string> unlockedLevels;
  std::vector<std::string> appearLevels;
  OwnQylcards ownQylcards;
  std::vector<std::string> staticQylcards;
  std::vector<MailInfo> mails;
  std::string mailSyncId;
  std::vector<std::string> features;
  AutoUnlockinfo unlockInfo;
  std::vector<ChallengeLevelInfo> challenge;
  std::vector<ChallengeProgressItem> challengeProgress;
  // 2 marks newcomers.
  int32_t userBatch = 0;

  // Not in the JSON: whether the text this record was read from carried each balance. A record read
  // from a reply without them must not zero the balances it is copied to; made in code, it has both.
  struct BalanceKeys {
    bool dot = true;
    bool coin = true;
  };
  BalanceKeys balanceKeys;

  static constexpr auto Fields() {
    return std::tuple_cat(
        engine::FieldList(
            engine::Field("_id", &User::_id), engine::Field("userId", &User::userId),
            engine::Field("username", &User::username), engine::Field("dot", &User::dot),
            engine::Field("coin", &User::coin), engine::Field("qylcard", &User::qylcard),
            engine::Field("getProducts", &User::getProducts), engine::Field("getOwnProducts", &User::getOwnProducts),
            engine::Field("getItems", &User::getItems), engine::Field("getOwnAchievements", &User::getOwnAchievements),
            engine::Field("myBest", &User::myBest)),
        engine::FieldList(
            engine::Field("unlockedLevels", &User::unlockedLevels), engine::Field("appearLevels", &User::appearLevels),
            engine::Field("ownQylcards", &User::ownQylcards), engine::Field("staticQylcards", &User::staticQylcards),
            engine::Field("mails", &User::mails), engine::Field("mailSyncId", &User::mailSyncId),
            engine::Field("features", &User::features), engine::Field("unlockInfo", &User::unlockInfo),
            engine::Field("challenge", &User::challenge), engine::Field("challengeProgress", &User::challengeProgress),
            engine::Field("userBatch", &User::userBatch)));
  }
};

}  // namespace qylvane
