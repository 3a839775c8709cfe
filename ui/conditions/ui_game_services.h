// What the UI framework reads of services built in higher libraries: the session's user, balances and
// ownership, the platform SDK's feature check, the system browser and the song selection's current
// disc and song. Those services fill these in when they start (a runtime service,
// `UIGameServices::Current()`); until then there is no user, balances read 0, nothing is owned or
// required, no song selection is open and links are refused.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"

namespace qylvane {

struct UIGameServices {
  static UIGameServices& Current() { return engine::Runtime::Current().Get<UIGameServices>(); }

  // The logged-in user record's `_id`; none without a user.
  std::function<std::optional<std::string>()> userId;
  // Whether the player owns the product with this id.
  std::function<bool(int32_t productId)> ownedProduct;
  // Whether the platform SDK requires this feature (false before the SDK is initialised).
  std::function<bool(const std::string& feature)> featureRequiredBySDK;

  // The balances, and the listener set told after each change. A listener is named by its owner:
  // adding twice for one owner keeps one, removing by the owner removes it.
  std::function<int32_t()> coin;
  std::function<int32_t()> dots;
  std::function<void(const void* owner, std::function<void()> listener)> addOnBalanceUpdatedListener;
  std::function<void(const void* owner)> removeOnBalanceUpdatedListener;

  // Opens an address in the system browser.
  std::function<void(std::string_view url)> openUrl;

  // The song selection's open disc name and open song's level id ("" when none), and whether its song
  // panel shows the last-play record.
  std::function<std::string()> currentDisc;
  std::function<std::string()> currentSelectedSong;
  std::function<bool()> lastGameRecordOpened;
};

}  // namespace qylvane
