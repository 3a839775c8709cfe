// The request bodies of the game-server commands that carry more than "{}": one record per command,
// written as JSON with the field names as keys in field order. They are one family, kept together so
// that the commands' wire form reads in one place. ("after_play" sends ResultParams, "set_qylcard" the
// card record itself.)
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "core/save/result_params.h"
#include "engine/text/json_field.h"

namespace qylvane {

// "after_play_in_challenge": a challenge run. Fields the challenge does not use stay empty or zero.
struct ChallengeProgress : ResultParams {
  ChallengeProgress() { completeRateScale = 0.0f; }
  int32_t levelId = 0;

  static constexpr auto Fields() {
    return std::tuple_cat(ResultParams::Fields(),
                          engine::FieldList(engine::Field("levelId", &ChallengeProgress::levelId)));
  }
};

// `orderId` names one purchase: sent again after a lost answer, the server applies it once.
struct PurchaseParams {
  int32_t goodId = 0;
  std::string orderId;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("goodId", &PurchaseParams::goodId),
                             engine::Field("orderId", &PurchaseParams::orderId));
  }
};

struct ChangeUsernameParams {
  std::string username;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("username", &ChangeUsernameParams::username));
  }
};

struct GetUserShopParams {
  bool refresh = false;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("refresh", &GetUserShopParams::refresh)); }
};

struct BuyUserShopItemParams {
  std::string itemId;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("itemId", &BuyUserShopItemParams::itemId)); }
};

struct InheritDataParams {
  // The transfer code the player typed.
  std::string transCode;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("transCode", &InheritDataParams::transCode));
  }
};

struct FetchOwnQylcardParams {
  // Serial of the newest exchanged card held; -1 for all.
  int32_t serialAfter = -1;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("serialAfter", &FetchOwnQylcardParams::serialAfter));
  }
};

struct UpdateOwnQylcardReadParams {
  int32_t readed = 0;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("readed", &UpdateOwnQylcardReadParams::readed));
  }
};

struct SpecialEventParams {
  std::string id;
  // Query without submitting.
  bool onlyCheck = false;
  // Stars earned.
  int32_t newStar = 0;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("id", &SpecialEventParams::id),
                             engine::Field("onlyCheck", &SpecialEventParams::onlyCheck),
                             engine::Field("newStar", &SpecialEventParams::newStar));
  }
};

// "read_mail" and "delete_mail".
struct HandleMailParams {
  std::vector<std::string> mailId;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("mailId", &HandleMailParams::mailId)); }
};

struct SetBookingStatusParams {
  std::string phone;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("phone", &SetBookingStatusParams::phone)); }
};

}  // namespace qylvane
