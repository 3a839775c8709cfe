// The game's in-game economy for the logged-in user: the two currencies (coins and dots) with their
// listeners, the shop's goods, how often each was bought, the owned tracks, and one-shot listeners
// waiting for a good to become owned. Everything refers to the current user record, so each login
// refills it (`Init`). The static side is a runtime service; a `PaymentService` component buys one
// good (`goodId`) for a screen through `BuyItem` and reports through `onSuccess` / `onFailed`.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "online/payment/new_level_info.h"
#include "online/payment/owned_item_info.h"
#include "online/payment/purchase_result_info.h"
#include "online/payment/qylvane_product_info.h"
#include "online/server/resp.h"
#include "online/session/user.h"

namespace qylvane {

class PaymentService : public engine::Behaviour {
 public:
  using Action = std::function<void()>;
  // A listener is known by its target object and the name of its method: adding the same pair again
  // keeps the one entry (with the newer action), removing the pair removes it whatever action it holds.
  struct ListenerKey {
    const void* target = nullptr;
    std::string method;
    bool operator==(const ListenerKey&) const = default;
  };

  // 0 without a user.
  static int32_t Coin();
  static int32_t Dots();
  // Write the user's balance without telling anyone.
  static void WriteCoin(int32_t amount);
  static void WriteDots(int32_t amount);

  // Write the user's balance, then notify the balance listeners.
  static void SetDots(int32_t amount);
  static void SetCoin(int32_t amount);
  static void AddDots(int32_t amount);
  static void AddCoin(int32_t amount);

  // Copies the dot and then the coin balance from a record the server sent, then notifies once. A
  // balance the record's text did not carry (User::balanceKeys) is left as it is.
  static void UpdateBalance(const User& record);

  static void AddOnBalanceUpdatedListener(const void* target, std::string method, Action action);
  static void RemoveOnBalanceUpdatedListener(const void* target, const std::string& method);

  // Products and ownership.
  static void Init(std::shared_ptr<User> user);
  // Zeroes the balances of a user still set and empties the product table.
  static void Logout();
  static bool TrackUnlocked(const std::string& trackId);
  static bool OwnedProduct(int32_t goodId);
  static int32_t GetOwnedProductCount(int32_t goodId);
  static void SetOwnedProductCount(int32_t goodId, int32_t count);
  static void IncreaseOwnedProductCount(int32_t goodId);
  static bool GoodReachLimit(int32_t goodId);
  static const QylvaneProductInfo* GetProductInfoById(int32_t goodId);
  static std::vector<QylvaneProductInfo> GetProductsByEventId(int32_t eventId);
  // Level id to the good that sells it (a later good wins).
  static std::map<std::string, QylvaneProductInfo> GetSongProductMap();
  static void AddLevels(const std::vector<NewLevelInfo>& levels);
  static void AddItems(const std::vector<OwnedItemInfo>& items);
  // Runs at once when the good is owned; otherwise once, when it becomes owned.
  static void AddOnProductPurchasedListener(int32_t goodId, const void* target, std::string method, Action action);
  static void RemoveOnProductPurchasedListener(int32_t goodId, const void* target, const std::string& method);
  // Raised whenever a purchase count is set above 0 or increased.
  static void AddOnProductPurchased(const void* target, std::string method, Action action);
  static void RemoveOnProductPurchased(const void* target, const std::string& method);
  // Re-evaluates the main menu's banners after a purchase (installed by the main menu).
  static void SetUpdateBannerStatus(Action action);

  static bool CheckPreTaskCompleted(const QylvaneProductInfo& product);
  // The prices BuyItem checks: floor of the sale factor times the summed costs, in single precision,
  // and the current auto-unlock good's dot price lowered by its progress share (halves to even).
  struct Price {
    int32_t coin = 0;
    int32_t dot = 0;
    bool operator==(const Price&) const = default;
    // What a display of one currency shows: the coins when the good costs coins, else the dots.
    bool inCoins() const { return coin > 0; }
    int32_t amount() const { return coin > 0 ? coin : dot; }
  };
  static Price PriceOf(const QylvaneProductInfo& product, const AutoUnlockinfo& unlockInfo);
  // The one price of a good, shown by every screen that offers it and charged by BuyItem: PriceOf with
  // the logged-in user's auto-unlock progress (none without a user), never a single cost line.
  static Price PriceToShow(const QylvaneProductInfo& product);

  // The component: the good to buy and the two ends of a purchase.
  int32_t goodId = 0;
  std::vector<Action> onSuccess;
  std::vector<Action> onFailed;

  // Why the last purchase failed, for the onFailed events: refused by the good's own checks before
  // anything was sent, or the server's error (code -1 when no answer came, kUnreadableAnswer for an
  // answer that could not be used, kNotEnoughMoney when the server found the balance short).
  enum class Failure { None, Refused, ServerError };
  static constexpr int32_t kNotEnoughMoney = 4;
  static constexpr int32_t kUnreadableAnswer = -2;
  static constexpr int32_t kNoAnswer = -1;
  Failure failure = Failure::None;
  server_reply::ErrorResult failureError;
  // The order the last purchase sent; kept only while its answer is unknown (no answer came), so a
  // retry can send the same order again and the server applies it once.
  std::string orderId;

  // A new purchase: the checks, then a new order.
  void BuyItem();
  void ContinueBuyItem();
  // Sends the kept order again, without the checks its first sending passed (the balances may
  // already show it applied). False, sending nothing, without an order whose answer is unknown.
  bool RetryBuyItem();
  // Gives up the kept order (the player declined to try again).
  void ForgetOrder() { orderId.clear(); }
  static std::string NewOrderId();
  // Applies a purchase answer (step 7); false, changing nothing, for an answer without its balances.
  static bool ApplyPurchaseResult(int32_t goodId, const PurchaseResultInfo& result);

 private:
  struct Listener {
    ListenerKey key;
    Action action;
  };
  struct Store {
    std::shared_ptr<User> user;
    std::map<int32_t, QylvaneProductInfo> products;
    std::map<int32_t, int32_t> ownedProducts;
    std::vector<Listener> onBalanceUpdatedListeners;
    std::map<int32_t, std::vector<Listener>> onProductPurchasedListeners;
    std::vector<Listener> onProductPurchased;
    Action updateBannerStatus;
  };
  static Store& State();
  static void NotifyBalanceUpdated();
  static void RaiseProductPurchased();
  static void RunPendingListeners();
  static void Put(std::vector<Listener>& listeners, const void* target, std::string method, Action action);
  static void Run(const std::vector<Listener>& listeners, const char* what);
  void Finish(bool success);
  void Fail(Failure why, server_reply::ErrorResult error = {});
};

}  // namespace qylvane
