// The reply records of the game-server commands, read from JSON by field name (a key the reply lacks
// leaves its default). One family, kept together like the request bodies. The replies of "purchase"
// (PurchaseResultInfo), "fetch_user_info" (User) and "get_user_shop" (UserShopInfo) are records of
// their own services.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue/challenge_progress_item.h"
#include "engine/text/json_field.h"
#include "online/broadcast/broadcast_info.h"
#include "online/items/attachment_info.h"
#include "online/neighbours/mail_info.h"
#include "online/neighbours/own_qylcard_info.h"
#include "online/payment/new_level_info.h"
#include "online/payment/owned_item_info.h"

namespace qylvane {

// Extra facts of an "after_play" reply, by type.
struct ExtraData {
  // Both stay plain text. This record does not interpret `data`, so whoever uses it picks the
  // reading by `type`.
  std::string type;
  std::string data;
  bool operator==(const ExtraData&) const = default;
  // Pairs each JSON key with its member. A new member needs an entry here as well, or the reader
  // has no key to fill it from.
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("type", &ExtraData::type), engine::Field("data", &ExtraData::data));
  }
};

// Read as the whole reply, so these keys sit at the top level of the JSON and not under `data` as
// in the enveloped commands.
struct AfterPlayResult {
  // The new dot balance.
  int32_t newDot = 0;
  // A reply without this key reads the same as one that sends 0; the record cannot tell them
  // apart.
  int32_t deltaDot = 0;
  // The spelling matches the key in Fields(), which is what the server's JSON is matched against.
  // Correcting the key text alone would leave the list empty.
  std::vector<OwnedItemInfo> dropedItems;
  std::vector<NewLevelInfo> dropedLevels;
  int32_t currentUnlockProduct = 0;
  float unlockProgress = 0.0f;
  std::vector<int32_t> unlockedProducts;
  // Nothing here keeps `type` unique, so a search by type may find more than one entry.
  std::vector<ExtraData> extraData;

  // Needs operator== on the element records too. unlockProgress is compared exactly, without a
  // tolerance.
  bool operator==(const AfterPlayResult&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("newDot", &AfterPlayResult::newDot),
                             engine::Field("deltaDot", &AfterPlayResult::deltaDot),
                             engine::Field("dropedItems", &AfterPlayResult::dropedItems),
                             engine::Field("dropedLevels", &AfterPlayResult::dropedLevels),
                             engine::Field("currentUnlockProduct", &AfterPlayResult::currentUnlockProduct),
                             engine::Field("unlockProgress", &AfterPlayResult::unlockProgress),
                             engine::Field("unlockedProducts", &AfterPlayResult::unlockedProducts),
                             engine::Field("extraData", &AfterPlayResult::extraData));
  }
};

// The `data` of an envelope: code 0 without `data` still completes, with no cards and cardsBefore
// 0.
struct FetchOwnQylcardResult {
  std::vector<OwnQylcardInfo> cards;
  int32_t cardsBefore = 0;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("cards", &FetchOwnQylcardResult::cards),
                             engine::Field("cardsBefore", &FetchOwnQylcardResult::cardsBefore));
  }
};

struct SpecialEventResult {
  int32_t allStar = 0;
  int32_t maxStar = 0;
  bool operator==(const SpecialEventResult&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("allStar", &SpecialEventResult::allStar),
                             engine::Field("maxStar", &SpecialEventResult::maxStar));
  }
};

// A broadcast as the server sends it, its times still texts.
struct BroadcastInfoForConvert {
  std::string broadcastId;
  std::string message;
  // A key missing from the reply leaves "", so the step that reads the times meets an empty text
  // and not an absent value.
  std::string startTime;
  std::string endTime;
  // Seconds.
  int32_t interval = 0;
  bool isCountdown = false;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("broadcastId", &BroadcastInfoForConvert::broadcastId),
                             engine::Field("message", &BroadcastInfoForConvert::message),
                             engine::Field("startTime", &BroadcastInfoForConvert::startTime),
                             engine::Field("endTime", &BroadcastInfoForConvert::endTime),
                             engine::Field("interval", &BroadcastInfoForConvert::interval),
                             engine::Field("isCountdown", &BroadcastInfoForConvert::isCountdown));
  }
};

// The wire half of a pair with GetBroadcastsResult. A member added here reaches callers once it is
// added there and carried over in the conversion.
struct GetBroadcastsResultForConvert {
  std::string syncId;
  std::vector<BroadcastInfoForConvert> broadcasts;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("syncId", &GetBroadcastsResultForConvert::syncId),
                             engine::Field("broadcasts", &GetBroadcastsResultForConvert::broadcasts));
  }
};

// The broadcasts as the ticker takes them, times read.
struct GetBroadcastsResult {
  // This record has no Fields(), so it is filled from the wire record instead of being read from
  // JSON directly.
  std::string syncId;
  std::vector<BroadcastInfo> broadcasts;
};

// An empty list can mean no mails or a code 0 reply without `data`; both complete.
struct GetMailsResult {
  std::string syncId;
  std::vector<MailInfo> mails;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("syncId", &GetMailsResult::syncId),
                             engine::Field("mails", &GetMailsResult::mails));
  }
};

// Unlike AfterPlayResult this comes inside an envelope, so a non-zero code goes to onError and no
// record is delivered.
struct AfterPlayInChallengeResult {
  int32_t levelId = 0;
  std::vector<ChallengeProgressItem> progress;
  std::vector<AttachmentInfo> dropPriceItems;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("levelId", &AfterPlayInChallengeResult::levelId),
                             engine::Field("progress", &AfterPlayInChallengeResult::progress),
                             engine::Field("dropPriceItems", &AfterPlayInChallengeResult::dropPriceItems));
  }
};

}  // namespace qylvane
