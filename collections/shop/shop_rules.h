// The user shop's rules over plain records: what a shop entry is (an illustration, a layout or a pair
// of bio titles "bio.a;bio.b"), whether the player owns it, what a purchase grants and which new-item
// flag it raises, how the newcomer shop counts, which view each entry of the list gets, the refresh
// countdown's text and its waits, and what a refused purchase shows.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/text/date_time.h"
#include "online/neighbours/user_shop_item.h"
#include "online/payment/owned_item_info.h"

namespace qylvane {

class ShopRules {
 public:
  enum class View { VerticalIllustration, HorizontalIllustration, BioPair, Layout };
  // The collection tab a purchase reloads.
  enum class Tab { Illustration, Layout, Bio };
  struct Pair {
    std::string first;   // a + ".1"
    std::string second;  // b + ".2"
  };
  struct Placed {
    View view;
    // In the horizontal group that holds the last two entries.
    bool inGroup;
  };
  struct RefreshText {
    std::string key;
    std::vector<int64_t> args;
  };
  struct Refusal {
    bool notEnoughAnimation = false;
    bool networkError = false;
    // The list changed on the server: fetch it again.
    bool refetch = false;
  };
  static constexpr int kNewcomerSlots = 6;
  static constexpr int kNotInShop = 2;
  static constexpr int kNotEnoughMoney = 4;

  static bool IsBioPair(const std::string& id) { return id.rfind("bio.", 0) == 0; }
  // The two titles of a pair; a part missing from the id (no ";") is the empty text.
  static Pair SplitPair(const std::string& id);
  // Sold: an item of the same id (any amount); a pair when its first or second title is held (amount
  // above 0).
  static bool Owned(const std::string& id, const std::vector<OwnedItemInfo>& items);
  // The newcomer count: an item counts only with an amount above 0.
  static int NewcomerOwned(const std::vector<UserShopItem>& newcomer, const std::vector<OwnedItemInfo>& items);
  // The newcomer shop shows while fewer than six of its items are held; a short list fills only the
  // slots it has.
  static bool NewcomerShown(int owned) { return owned < kNewcomerSlots; }
  static int NewcomerSlotsFilled(const std::vector<UserShopItem>& newcomer);
  static Tab NewcomerSlotTab(int slot) { return slot < 2 ? Tab::Illustration : slot < 4 ? Tab::Layout : Tab::Bio; }
  // Every entry's view: the last two in the horizontal group (layouts or horizontal illustrations),
  // the others vertical illustrations or bio pairs. A list shorter than two puts what it has in the
  // group.
  static std::vector<Placed> Layout(const std::vector<UserShopItem>& shop);
  static Tab AfterPurchase(const std::string& id);
  // The ids a purchase adds to the owned items, and the one whose new-item flag it raises.
  static std::vector<std::string> Grants(const std::string& id);
  static std::string FlaggedId(const std::string& id);
  static RefreshText RefreshCountdown(engine::LocalDateTime refresh, engine::LocalDateTime now);
  // The wait before the next text update: the seconds part of what is left plus half a second.
  static double CountdownWait(engine::LocalDateTime refresh, engine::LocalDateTime now);
  static bool CanAfford(int32_t balance, int32_t price) { return balance >= price; }
  // A failed "buy_user_shop_item": negative codes are the network's.
  static Refusal RefusalOf(int32_t code);
};

}  // namespace qylvane
