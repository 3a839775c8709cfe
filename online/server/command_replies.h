// What the typed game-server commands make of a reply text once the request layer has delivered it:
// the five reply kinds (envelope with data, envelope without data, the whole reply as a record, body
// ignored, passed through) and the steps some commands add (user name, stored shop, balances,
// broadcast times). A reply that cannot be read as its command's record reaches onError with
// kUnreadableReply and a log line, so no caller waits for an answer that will never come.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/json_reader.h"
#include "online/payment/purchase_result_info.h"
#include "online/server/command_results.h"
#include "online/server/resp.h"
#include "online/session/user.h"

namespace qylvane {

class CommandReplies {
 public:
  using ErrorResult = server_reply::ErrorResult;
  template <class T = void>
  using Resp = server_reply::Resp<T>;
  using ErrorAction = std::function<void(const ErrorResult&)>;
  using Done = std::function<void()>;
  template <class T>
  using Complete = std::function<void(const T&)>;

  static constexpr int32_t kUnreadableReply = -2;

  // Logs "Unreadable reply to \"<path>\": <why>" and calls onError with kUnreadableReply.
  static void Unreadable(std::string_view path, std::string_view why, const ErrorAction& onError);

  // Envelope with data: code 0 gives the data (its default when the key is missing), any other code the
  // envelope's error.
  template <class T>
  static void EnvelopeWithData(std::string_view path, std::string_view reply, const Complete<T>& onComplete,
                               const ErrorAction& onError) {
    auto resp = engine::ReadJson<Resp<T>>(reply);
    if (!resp.ok()) return Unreadable(path, resp.error(), onError);
    if (resp->code != 0) return Fail(resp->ToErrorResult(), onError);
    if (onComplete) onComplete(resp->data);
  }

  // Envelope without data.
  static void EnvelopeWithoutData(std::string_view path, std::string_view reply, const Done& onComplete,
                                  const ErrorAction& onError);

  // The whole reply as a record, no envelope.
  template <class T>
  static void WholeRecord(std::string_view path, std::string_view reply, const Complete<T>& onComplete,
                          const ErrorAction& onError) {
    auto record = engine::ReadJson<T>(reply);
    if (!record.ok()) return Unreadable(path, record.error(), onError);
    if (onComplete) onComplete(*record);
  }

  // "after_play": the whole reply; the dot balance becomes its `newDot` (when it has one) before the
  // caller hears of it.
  static void AfterPlay(std::string_view reply, const Complete<AfterPlayResult>& onComplete,
                        const ErrorAction& onError);
  // "purchase": the whole reply, with which balances it carried.
  static void Purchase(std::string_view reply, const Complete<PurchaseResultInfo>& onComplete,
                       const ErrorAction& onError);
  // "fetch_user_info": on code 0 the session user's name is replaced and the player bar shows it.
  static void FetchUserInfo(std::string_view reply, const Complete<User>& onComplete, const ErrorAction& onError);
  // "get_user_shop": code 0 with a shop replaces the stored shop and completes; code 0 without one
  // completes and leaves it alone; another code fails and leaves it alone.
  static void GetUserShop(std::string_view reply, const Done& onComplete, const ErrorAction& onError);
  // "buy_user_shop_item": code 0 and code 4 (not enough money) refresh the balances from the reply's
  // user; code 0 then completes, every other code fails.
  static void BuyUserShopItem(std::string_view reply, const Done& onComplete, const ErrorAction& onError);
  // "inherit_data": the envelope goes to the caller whatever its code.
  static void InheritData(std::string_view reply, const Complete<Resp<>>& onComplete, const ErrorAction& onError);
  // "get_broadcasts": on code 0 the broadcasts with their times read as local date-times.
  static void GetBroadcasts(std::string_view reply, const Complete<GetBroadcastsResult>& onComplete,
                            const ErrorAction& onError);
  // "get_booking_status": the data on code 0.
  static void GetBookingStatus(std::string_view reply, const Complete<std::string>& onComplete,
                               const ErrorAction& onError);

 private:
  static void Fail(const ErrorResult& error, const ErrorAction& onError) {
    if (onError) onError(error);
  }
};

}  // namespace qylvane
