/*
 * Turns the text of game-server replies into results for the callers. A reply is parsed first, and
 * one that cannot be read goes to the log and to onError. Replies in an envelope also carry a
 * code: a non-zero one ends in onError, except in InheritData, which leaves the code to its
 * caller. Shared state such as balances, user name and shop cache is updated before onComplete
 * runs. Where an absent balance matters, the same text is read a second time into optional fields.
 */
#include "online/server/command_replies.h"

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/text/date_time.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"

namespace qylvane {
namespace {

// Which balances a reply's user record carried: a missing key must not read as a balance of 0.
struct UserBalanceKeys {
  std::optional<int32_t> dot;
  std::optional<int32_t> coin;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("dot", &UserBalanceKeys::dot),
                             engine::Field("coin", &UserBalanceKeys::coin));
  }
};

// Reads which balances the envelope's user carried into the record read from the same text.
void MarkBalanceKeys(std::string_view reply, User& user) {
  auto keys = engine::ReadJson<server_reply::Resp<UserBalanceKeys>>(reply);
  // If this second reading fails, both marks are false and the balances count as not sent.
  user.balanceKeys.dot = keys.ok() && keys->data.dot.has_value();
  user.balanceKeys.coin = keys.ok() && keys->data.coin.has_value();
}

std::chrono::seconds LocalUtcOffset() { return engine::Time::Current().wallClock().UtcOffset(); }

}  // namespace

void CommandReplies::Unreadable(std::string_view path, std::string_view why, const ErrorAction& onError) {
  // The log gets at most 256 characters of the reason; the caller gets only the fixed
  // kUnreadableReply result.
  engine::Log::Error("Unreadable reply to \"" + std::string(path) + "\": " + std::string(why.substr(0, 256)));
  Fail({kUnreadableReply, "unreadable reply"}, onError);
}

// Serves commands that report nothing but success: a code of 0 calls onComplete without arguments.
void CommandReplies::EnvelopeWithoutData(std::string_view path, std::string_view reply, const Done& onComplete,
                                         const ErrorAction& onError) {
  auto resp = engine::ReadJson<Resp<>>(reply);
  if (!resp.ok()) return Unreadable(path, resp.error(), onError);
  if (resp->code != 0) return Fail(resp->ToErrorResult(), onError);
  if (onComplete) onComplete();
}

void CommandReplies::AfterPlay(std::string_view reply, const Complete<AfterPlayResult>& onComplete,
                               const ErrorAction& onError) {
  // Tells a missing key from a zero: {"newDot":0} sets the dots to 0, while a reply without
  // "newDot" leaves the balance alone.
  struct DotKey {
    std::optional<int32_t> newDot;
    static constexpr auto Fields() { return engine::FieldList(engine::Field("newDot", &DotKey::newDot)); }
  };
  auto result = engine::ReadJson<AfterPlayResult>(reply);
  if (!result.ok()) return Unreadable("after_play", result.error(), onError);
  auto key = engine::ReadJson<DotKey>(reply);
  // Done before onComplete, so the callback already meets the new balance.
  if (key.ok() && key->newDot) PaymentService::SetDots(*key->newDot);
  if (onComplete) onComplete(*result);
}

void CommandReplies::Purchase(std::string_view reply, const Complete<PurchaseResultInfo>& onComplete,
                              const ErrorAction& onError) {
  struct BalanceKeys {
    std::optional<int32_t> newDots;
    std::optional<int32_t> newCoins;
    static constexpr auto Fields() {
      return engine::FieldList(engine::Field("newDots", &BalanceKeys::newDots),
                               engine::Field("newCoins", &BalanceKeys::newCoins));
    }
  };
  auto result = engine::ReadJson<PurchaseResultInfo>(reply);
  if (!result.ok()) return Unreadable("purchase", result.error(), onError);
  auto keys = engine::ReadJson<BalanceKeys>(reply);
  // The balances are not applied here; the flags tell the callback which ones to believe. A reply
  // with "newDots" alone gives hasNewDots true and hasNewCoins false.
  result->hasNewDots = keys.ok() && keys->newDots.has_value();
  result->hasNewCoins = keys.ok() && keys->newCoins.has_value();
  if (onComplete) onComplete(*result);
}

void CommandReplies::FetchUserInfo(std::string_view reply, const Complete<User>& onComplete,
                                   const ErrorAction& onError) {
  auto resp = engine::ReadJson<Resp<std::optional<User>>>(reply);
  if (!resp.ok()) return Unreadable("fetch_user_info", resp.error(), onError);
  if (resp->code != 0) return Fail(resp->ToErrorResult(), onError);
  // Without a user there is nothing to take: the name, the balances and the flags stay as they are.
  if (!resp->data) return Unreadable("fetch_user_info", "the reply carries no user", onError);
  User& fetched = *resp->data;
  MarkBalanceKeys(reply, fetched);
  // Only the name is copied into the session's user, if there is one; the fetched balances go no
  // further than the callback.
  if (User* user = SessionHooks::Current().User()) user->username = fetched.username;
  SessionHooks::Current().UpdateUsername();
  if (onComplete) onComplete(fetched);
}

void CommandReplies::GetUserShop(std::string_view reply, const Done& onComplete, const ErrorAction& onError) {
  auto resp = engine::ReadJson<Resp<std::optional<UserShopInfo>>>(reply);
  if (!resp.ok()) return Unreadable("get_user_shop", resp.error(), onError);
  // A refusal may carry a shop too; only an accepted one replaces the cached record.
  if (resp->code != 0) return Fail(resp->ToErrorResult(), onError);
  // An accepted reply without a shop is no error: the cached record stays and onComplete still
  // runs.
  if (resp->data) {
    // Parsed before the cache is touched, so an unreadable refresh time ends in onError with the
    // old shop still in place.
    auto refresh = engine::ParseDateTime(resp->data->refreshTime, LocalUtcOffset());
    if (!refresh.ok()) return Unreadable("get_user_shop", refresh.error(), onError);
    resp->data->refreshDateTime = *refresh;
    UserShopCache::SetUserShopInfo(std::move(resp->data));
  }
  if (onComplete) onComplete();
}

void CommandReplies::BuyUserShopItem(std::string_view reply, const Done& onComplete, const ErrorAction& onError) {
  // The server answers "not enough money" with the user's real balances.
  constexpr int32_t kNotEnoughMoney = 4;
  auto resp = engine::ReadJson<Resp<User>>(reply);
  if (!resp.ok()) return Unreadable("buy_user_shop_item", resp.error(), onError);
  // Code 0 updates the balances and completes. Code 4 updates them too but still ends in onError
  // below, and other codes leave them as they are.
  if (resp->code == 0 || resp->code == kNotEnoughMoney) {
    // Has to come before UpdateBalance, so that the record passed on says which balances were
    // really sent.
    MarkBalanceKeys(reply, resp->data);
    PaymentService::UpdateBalance(resp->data);
  }
  if (resp->code != 0) return Fail(resp->ToErrorResult(), onError);
  if (onComplete) onComplete();
}

void CommandReplies::InheritData(std::string_view reply, const Complete<Resp<>>& onComplete,
                                 const ErrorAction& onError) {
  auto resp = engine::ReadJson<Resp<>>(reply);
  if (!resp.ok()) return Unreadable("inherit_data", resp.error(), onError);
  // A refusal arrives here as well, with its code in the envelope, so the caller must check the
  // code itself; onError only hears of unreadable replies.
  if (onComplete) onComplete(*resp);
}

void CommandReplies::GetBroadcasts(std::string_view reply, const Complete<GetBroadcastsResult>& onComplete,
                                   const ErrorAction& onError) {
  auto resp = engine::ReadJson<Resp<GetBroadcastsResultForConvert>>(reply);
  if (!resp.ok()) return Unreadable("get_broadcasts", resp.error(), onError);
  if (resp->code != 0) return Fail(resp->ToErrorResult(), onError);
  // Taken once, so that the start and end times in one reply are read with the same offset.
  const auto offset = LocalUtcOffset();
  GetBroadcastsResult result;
  result.syncId = resp->data.syncId;
  result.broadcasts.reserve(resp->data.broadcasts.size());
  for (const BroadcastInfoForConvert& sent : resp->data.broadcasts) {
    auto start = engine::ParseDateTime(sent.startTime, offset);
    // One bad date rejects the whole reply: if the second of three broadcasts has an unreadable
    // end time, none is delivered, because result is still local.
    if (!start.ok()) return Unreadable("get_broadcasts", start.error(), onError);
    auto end = engine::ParseDateTime(sent.endTime, offset);
    if (!end.ok()) return Unreadable("get_broadcasts", end.error(), onError);
    // The values are matched by position, with the parsed times in place of the two texts, so
    // their order has to follow the record's fields.
    result.broadcasts.push_back({sent.broadcastId, sent.message, *start, *end, sent.interval, sent.isCountdown});
  }
  if (onComplete) onComplete(result);
}

void CommandReplies::GetBookingStatus(std::string_view reply, const Complete<std::string>& onComplete,
                                      const ErrorAction& onError) {
  // The data is a plain string, so the shared envelope template does the work without a record of
  // its own.
  EnvelopeWithData<std::string>("get_booking_status", reply, onComplete, onError);
}

}  // namespace qylvane
