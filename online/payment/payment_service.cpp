/*
 * Keeps the logged-in user's economy and carries a purchase from its checks to its effects.
 * Balances live in the session's user record, while goods, purchase counts and listeners live in a
 * store that Init fills at login. BuyItem checks the good, ContinueBuyItem sends the order, and
 * ApplyPurchaseResult writes the answer into both places before Finish runs the component's
 * events. Listener lists are copied before they run, because a listener may change them.
 */
#include "online/payment/payment_service.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "core/app/game_manager.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"
#include "engine/crypto/secure_random.h"
#include "engine/text/number_format.h"
#include "engine/text/text_split.h"
#include "online/server/qylvane_server.h"
#include "online/session/session_hooks.h"

namespace qylvane {

// The store belongs to the current runtime, not to the process, so a runtime must exist whenever
// the static side is used.
PaymentService::Store& PaymentService::State() { return engine::Runtime::Current().Get<Store>(); }

// Reads the session's user, not the store's `user`, which serves for goods, tracks and items.
int32_t PaymentService::Coin() {
  const User* user = SessionHooks::Current().User();
  return user ? user->coin : 0;
}

int32_t PaymentService::Dots() {
  const User* user = SessionHooks::Current().User();
  return user ? user->dot : 0;
}

// Without a session user the amount is dropped.
void PaymentService::WriteCoin(int32_t amount) {
  if (User* user = SessionHooks::Current().User()) user->coin = amount;
}

void PaymentService::WriteDots(int32_t amount) {
  if (User* user = SessionHooks::Current().User()) user->dot = amount;
}

// The write comes first because listeners read the balance back through Dots() and Coin().
void PaymentService::SetDots(int32_t amount) {
  WriteDots(amount);
  NotifyBalanceUpdated();
}

void PaymentService::SetCoin(int32_t amount) {
  WriteCoin(amount);
  NotifyBalanceUpdated();
}

void PaymentService::AddDots(int32_t amount) { SetDots(Dots() + amount); }

void PaymentService::AddCoin(int32_t amount) { SetCoin(Coin() + amount); }

void PaymentService::UpdateBalance(const User& record) {
  // The record may be the session's own user; then there is nothing to copy, but the listeners are
  // still told. If a record carries only dots, the coins keep their value.
  if (User* user = SessionHooks::Current().User(); user && user != &record) {
    if (record.balanceKeys.dot) user->dot = record.dot;
    if (record.balanceKeys.coin) user->coin = record.coin;
  }
  NotifyBalanceUpdated();
}

void PaymentService::Put(std::vector<Listener>& listeners, const void* target, std::string method, Action action) {
  ListenerKey key{target, std::move(method)};
  auto it = std::find_if(listeners.begin(), listeners.end(), [&](const Listener& l) { return l.key == key; });
  // Replacing the action in place keeps the listener's turn in the calling order.
  if (it != listeners.end()) {
    it->action = std::move(action);
    return;
  }
  listeners.push_back({std::move(key), std::move(action)});
}

// The caller passes a copy of its list, since an action may add or remove listeners. Empty actions
// are skipped, as calling an empty std::function throws. `what` and the method name form the
// label, such as "Balance listener RefreshDisplay".
void PaymentService::Run(const std::vector<Listener>& listeners, const char* what) {
  for (const Listener& listener : listeners) {
    if (listener.action)
      engine::LoggedCall([&] { return std::string(what) + " " + listener.key.method; }, listener.action);
  }
}

void PaymentService::AddOnBalanceUpdatedListener(const void* target, std::string method, Action action) {
  Put(State().onBalanceUpdatedListeners, target, std::move(method), std::move(action));
}

void PaymentService::RemoveOnBalanceUpdatedListener(const void* target, const std::string& method) {
  std::erase_if(State().onBalanceUpdatedListeners,
                [&](const Listener& l) { return l.key.target == target && l.key.method == method; });
}

void PaymentService::NotifyBalanceUpdated() {
  // A listener may add or remove listeners while it runs: walk a copy.
  const std::vector<Listener> listeners = State().onBalanceUpdatedListeners;
  Run(listeners, "Balance listener");
}

// Must run at each login, before screens register listeners for single goods, because those are
// dropped at the end. A null user only clears the stored pointer.
void PaymentService::Init(std::shared_ptr<User> user) {
  Store& state = State();
  state.user = std::move(user);
  if (!state.user) return;
  // These write to the session's user, which can be a different object from the one passed in. No
  // balance listener is told here.
  WriteDots(state.user->dot);
  WriteCoin(state.user->coin);
  // The groups are flattened into one table by good id. emplace does not overwrite, so the first
  // good with an id stays.
  state.products.clear();
  for (const QylvaneProductEvent& group : state.user->getProducts) {
    for (const QylvaneProductInfo& good : group.goods) {
      if (!state.products.emplace(good.id, good).second)
        engine::Log::Warning("The shop lists good " + std::to_string(good.id) + " twice: the first is kept");
    }
  }
  state.ownedProducts.clear();
  for (const OwnedProductInfo& owned : state.user->getOwnProducts) {
    // Together with the erase in SetOwnedProductCount, this keeps only counts above 0 in the
    // table.
    if (owned.purchaseCount <= 0) continue;
    if (!state.ownedProducts.emplace(owned.goodId, owned.purchaseCount).second)
      engine::Log::Warning("The user owns good " + std::to_string(owned.goodId) + " twice: the first count is kept");
  }
  // These waited for goods of the previous user and go without being run. The balance listeners
  // and the general purchase listeners stay.
  state.onProductPurchasedListeners.clear();
}

void PaymentService::Logout() {
  if (SessionHooks::Current().User()) {
    WriteDots(0);
    WriteCoin(0);
  }
  // With no goods listed, OwnedProduct answers false and GetOwnedProductCount 0, whatever counts
  // are still stored.
  State().products.clear();
}

bool PaymentService::TrackUnlocked(const std::string& trackId) {
  const Store& state = State();
  if (!state.user) return false;
  const auto& tracks = state.user->unlockedLevels;
  return std::find(tracks.begin(), tracks.end(), trackId) != tracks.end();
}

bool PaymentService::OwnedProduct(int32_t goodId) {
  const Store& state = State();
  // A good the shop does not list counts as not owned, even when a purchase count for it exists.
  if (!state.products.contains(goodId)) return false;
  auto it = state.ownedProducts.find(goodId);
  return it != state.ownedProducts.end() && it->second > 0;
}

int32_t PaymentService::GetOwnedProductCount(int32_t goodId) {
  const Store& state = State();
  if (!state.products.contains(goodId)) return 0;
  auto it = state.ownedProducts.find(goodId);
  return it == state.ownedProducts.end() ? 0 : it->second;
}

// The count is stored before any listener runs, so that listeners asking OwnedProduct see the new
// state. The general listeners come first, then those waiting for a single good. Removing a good
// does not raise the general ones.
void PaymentService::SetOwnedProductCount(int32_t goodId, int32_t count) {
  Store& state = State();
  if (count <= 0) {
    state.ownedProducts.erase(goodId);
  } else {
    state.ownedProducts[goodId] = count;
    RaiseProductPurchased();
  }
  RunPendingListeners();
}

void PaymentService::IncreaseOwnedProductCount(int32_t goodId) {
  // A good without an entry starts from 0, so its first purchase gives 1.
  ++State().ownedProducts[goodId];
  RaiseProductPurchased();
  RunPendingListeners();
}

bool PaymentService::GoodReachLimit(int32_t goodId) {
  const QylvaneProductInfo* product = GetProductInfoById(goodId);
  // An unknown good counts as used up, which makes BuyItem refuse it. A negative getLimit means no
  // limit. With a limit of 3, a count of 2 still allows a purchase and a count of 3 does not.
  if (!product) return true;
  if (product->getLimit < 0) return false;
  const Store& state = State();
  auto it = state.ownedProducts.find(goodId);
  if (it == state.ownedProducts.end()) return false;
  return it->second >= product->getLimit;
}

// The pointer leads into the product table and is valid until Init or Logout clears it, so don't
// keep it across a login.
const QylvaneProductInfo* PaymentService::GetProductInfoById(int32_t goodId) {
  const Store& state = State();
  auto it = state.products.find(goodId);
  return it == state.products.end() ? nullptr : &it->second;
}

// Returns a sorted copy of the first group with this event id; the user record keeps the server's
// order. An unknown event gives an empty list.
std::vector<QylvaneProductInfo> PaymentService::GetProductsByEventId(int32_t eventId) {
  const Store& state = State();
  if (!state.user) return {};
  for (const QylvaneProductEvent& group : state.user->getProducts) {
    if (group.eventId != eventId) continue;
    std::vector<QylvaneProductInfo> goods = group.goods;
    std::stable_sort(goods.begin(), goods.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return goods;
  }
  return {};
}

std::map<std::string, QylvaneProductInfo> PaymentService::GetSongProductMap() {
  std::map<std::string, QylvaneProductInfo> map;
  GameManager* root = GameManager::Instance();
  const LevelControl* levels = root ? root->levelControl.Get() : nullptr;
  const Store& state = State();
  if (!levels || !state.user) return map;
  // The table's order is the shop's: groups and goods as the server listed them.
  std::set<int32_t> seen;
  for (const QylvaneProductEvent& group : state.user->getProducts) {
    for (const QylvaneProductInfo& listed : group.goods) {
      // A good listed twice is handled at its first place only, matching the entry Init kept.
      if (!seen.insert(listed.id).second) continue;
      auto it = state.products.find(listed.id);
      if (it == state.products.end() || it->second.content.empty()) continue;
      // One good can sell several levels. If good 5 has content "a;b" and good 7, listed later,
      // has "b", then a leads to 5 and b to 7. Parts that are no known level are skipped.
      for (std::string_view part : engine::SplitText(it->second.content, ';')) {
        const std::string levelId(part);
        if (levels->GetLevelById(levelId)) map[levelId] = it->second;
      }
    }
  }
  return map;
}

void PaymentService::AddLevels(const std::vector<NewLevelInfo>& levels) {
  Store& state = State();
  if (!state.user) return;
  std::set<std::string> seen;
  for (const NewLevelInfo& level : levels) {
    // A track repeated within one answer is added once.
    if (!seen.insert(level.trackAssetId).second) continue;
    state.user->unlockedLevels.push_back(level.trackAssetId);
    // The key names the level id; the track id carries the "track." the key adds again.
    std::string_view levelId = level.trackAssetId;
    // "track.abc" becomes "abc"; the 6 is the length of "track.". The save key also holds the
    // user's id, so users on one device do not share the entry.
    if (levelId.starts_with("track.")) levelId.remove_prefix(6);
    SaveManagement::Current().SaveInt(SaveManagement::TrackNeedConfirmKey(levelId, state.user->_id), 0);
  }
}

void PaymentService::AddItems(const std::vector<OwnedItemInfo>& items) {
  Store& state = State();
  if (state.user) {
    auto& owned = state.user->getItems;
    for (const OwnedItemInfo& item : items) {
      // Amounts add up: owning 2 of an item and receiving 3 gives 5. An item not yet owned is
      // appended with its amount.
      auto it = std::find_if(owned.begin(), owned.end(),
                             [&](const OwnedItemInfo& o) { return o.itemAssetId == item.itemAssetId; });
      if (it != owned.end())
        it->amount += item.amount;
      else
        owned.push_back(item);
    }
  }
  RunPendingListeners();
}

void PaymentService::AddOnProductPurchasedListener(int32_t goodId, const void* target, std::string method,
                                                   Action action) {
  // For an owned good the action runs before this call returns and is not stored, so the caller
  // must be ready for it by then.
  if (OwnedProduct(goodId)) {
    if (action) engine::LoggedCall("Product listener " + method, action);
    return;
  }
  Put(State().onProductPurchasedListeners[goodId], target, std::move(method), std::move(action));
}

void PaymentService::RemoveOnProductPurchasedListener(int32_t goodId, const void* target, const std::string& method) {
  auto& pending = State().onProductPurchasedListeners;
  auto it = pending.find(goodId);
  if (it == pending.end()) return;
  std::erase_if(it->second, [&](const Listener& l) { return l.key.target == target && l.key.method == method; });
  // Dropping the empty list keeps only goods that someone waits for in the map.
  if (it->second.empty()) pending.erase(it);
}

void PaymentService::AddOnProductPurchased(const void* target, std::string method, Action action) {
  Put(State().onProductPurchased, target, std::move(method), std::move(action));
}

void PaymentService::RemoveOnProductPurchased(const void* target, const std::string& method) {
  std::erase_if(State().onProductPurchased,
                [&](const Listener& l) { return l.key.target == target && l.key.method == method; });
}

void PaymentService::SetUpdateBannerStatus(Action action) { State().updateBannerStatus = std::move(action); }

// Listeners are not told which good changed and have to look up what they need.
void PaymentService::RaiseProductPurchased() {
  const std::vector<Listener> listeners = State().onProductPurchased;
  Run(listeners, "Product purchased");
}

// Works in three steps: copy the lists of owned goods, run them, then erase them. Running them
// inside the first loop would let a listener change the map while it is being walked. Goods not
// yet owned keep their listeners.
void PaymentService::RunPendingListeners() {
  std::vector<int32_t> ran;
  std::vector<std::vector<Listener>> toRun;
  for (const auto& [goodId, listeners] : State().onProductPurchasedListeners) {
    if (!OwnedProduct(goodId)) continue;
    ran.push_back(goodId);
    toRun.push_back(listeners);
  }
  for (const auto& listeners : toRun) Run(listeners, "Product listener");
  for (int32_t goodId : ran) State().onProductPurchasedListeners.erase(goodId);
}

// The text lists alternatives separated by '|', each a set of good ids joined by '&'. For "3&5|8"
// a user owning 3 and 8 fails the first alternative at 5 and passes with the second. A part that
// is not a number makes its alternative fail.
bool PaymentService::CheckPreTaskCompleted(const QylvaneProductInfo& product) {
  if (product.preTask.empty()) return true;
  for (std::string_view alternative : engine::SplitText(product.preTask, '|')) {
    bool met = true;
    for (std::string_view part : engine::SplitText(alternative, '&')) {
      const auto id = engine::NumberFormat::ParseInt(part);
      if (!id || !OwnedProduct(*id)) {
        met = false;
        break;
      }
    }
    if (met) return true;
  }
  return false;
}

// Costs of one currency are summed before the sale factor applies, so rounding down happens once
// per currency. At a factor of 0.5, 3 coins give 1.5 and cost 1, and 500 dots cost 250. With
// unlock progress 0.25 the reduction is 62.5, rounded to 62, which leaves 188 dots. The coin price
// is not reduced.
PaymentService::Price PaymentService::PriceOf(const QylvaneProductInfo& product, const AutoUnlockinfo& unlockInfo) {
  int32_t coinSum = 0;
  int32_t dotSum = 0;
  for (const PurchaseCosts& cost : product.costs) {
    if (cost.type == "coin") coinSum += cost.amount;
    if (cost.type == "dot") dotSum += cost.amount;
  }
  // Single precision on purpose: the prices players have always been shown were computed in float.
  const float coinProduct = product.onSalePercent * static_cast<float>(coinSum);
  const float dotProduct = product.onSalePercent * static_cast<float>(dotSum);
  Price price{static_cast<int32_t>(std::floor(coinProduct)), static_cast<int32_t>(std::floor(dotProduct))};
  if (unlockInfo.current == product.id) {
    const float reduction = unlockInfo.progress * static_cast<float>(price.dot);
    // lrint rounds halves to even in the default rounding mode.
    price.dot -= static_cast<int32_t>(std::lrint(reduction));
  }
  return price;
}

PaymentService::Price PaymentService::PriceToShow(const QylvaneProductInfo& product) {
  const User* user = SessionHooks::Current().User();
  return PriceOf(product, user ? user->unlockInfo : AutoUnlockinfo{});
}

void PaymentService::Finish(bool success) {
  // An event may change these lists or destroy the component, so the loop walks a copy and touches
  // no member afterwards.
  const std::vector<Action> events = success ? onSuccess : onFailed;
  for (const Action& event : events) {
    if (event) engine::LoggedCall(success ? "PaymentService.onSuccess" : "PaymentService.onFailed", event);
  }
}

void PaymentService::Fail(Failure why, server_reply::ErrorResult error) {
  // Stored before the events run, because the onFailed handlers read both to choose what to show.
  failure = why;
  failureError = std::move(error);
  Finish(false);
}

void PaymentService::BuyItem() {
  // Clearing the last failure and order first means a refused purchase leaves nothing for
  // RetryBuyItem to send.
  failure = Failure::None;
  failureError = {};
  orderId.clear();
  const QylvaneProductInfo* product = GetProductInfoById(goodId);
  if (!product) {
    engine::Log::Error("Product `" + std::to_string(goodId) + "` not found");
    return Fail(Failure::Refused);
  }
  if (!CheckPreTaskCompleted(*product) || GoodReachLimit(goodId)) return Fail(Failure::Refused);
  const Price price = PriceToShow(*product);
  // A currency the good does not cost is not checked, and a balance equal to the price is enough.
  if ((price.dot > 0 && Dots() < price.dot) || (price.coin > 0 && Coin() < price.coin)) return Fail(Failure::Refused);
  ContinueBuyItem();
}

void PaymentService::ContinueBuyItem() {
  // A retry arrives with its order id still set and reuses it; a new purchase arrives with none
  // and gets a fresh one.
  if (orderId.empty()) orderId = NewOrderId();
  engine::Ref<PaymentService> self(this);
  const int32_t good = goodId;
  QylvaneServer::Purchase(
      good, orderId,
      [self, good](const PurchaseResultInfo& result) {
        // Applied before `self` is checked: the user has paid, so the goods must arrive even if
        // the screen that bought them is gone. `good` is a copy for the same reason.
        const bool applied = ApplyPurchaseResult(good, result);
        if (!self) return;
        // Cleared before the events run, since a handler may start the next purchase, which sets
        // its own order id.
        self->orderId.clear();
        if (applied) return self->Finish(true);
        self->Fail(Failure::ServerError, {kUnreadableAnswer, "the purchase answer has no balances"});
      },
      [self](const QylvaneServer::ErrorResult& error) {
        if (!self) return;
        // An answer settles the order; without one the server may or may not have applied it.
        if (error.code != kNoAnswer) self->orderId.clear();
        self->Fail(Failure::ServerError, error);
      });
}

bool PaymentService::RetryBuyItem() {
  if (orderId.empty()) return false;
  failure = Failure::None;
  failureError = {};
  ContinueBuyItem();
  return true;
}

std::string PaymentService::NewOrderId() { return engine::SecureRandom::GuidV4(); }

bool PaymentService::ApplyPurchaseResult(int32_t goodId, const PurchaseResultInfo& result) {
  // Checked before anything is changed, so an answer is applied whole or not at all.
  if (!result.hasNewDots || !result.hasNewCoins) {
    engine::Log::Error("The purchase answer of good " + std::to_string(goodId) + " has no balances: it is not applied");
    return false;
  }
  // Tracks and items go in before the count, because raising the count runs listeners that may
  // look for them.
  AddLevels(result.newLevels);
  AddItems(result.newItems);
  IncreaseOwnedProductCount(goodId);
  // The answer carries the new totals, not differences. They are written silently, and the one
  // notification follows at the end, when the unlock progress and the extra goods are in place
  // too.
  WriteCoin(result.newCoins);
  WriteDots(result.newDots);
  if (User* user = SessionHooks::Current().User()) {
    user->unlockInfo.current = result.currentUnlockProduct;
    user->unlockInfo.progress = result.unlockProgress;
  }
  // Goods unlocked along with the purchase count as bought, so each one raises the listeners
  // again.
  for (int32_t unlocked : result.unlockedProducts) IncreaseOwnedProductCount(unlocked);
  // Copied first, so the action stays alive even if it replaces itself while running.
  if (const Action banner = State().updateBannerStatus) engine::LoggedCall("BannerControl.UpdateBannerStatus", banner);
  NotifyBalanceUpdated();
  return true;
}

}  // namespace qylvane
