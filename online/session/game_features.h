// The game server's feature flags for the logged-in user: a set of texts from the user record that
// switches parts of the client off or carries small settings ("header" + value). Replaced at login
// and at every refresh on focus, then the listeners hear of it. The set keeps the server's order (a
// repeated flag counts once, where it first came), so properties come back as the server listed
// them. A runtime service with static operations.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "online/session/user.h"

namespace qylvane {

class GameFeatures {
 public:
  using Action = std::function<void()>;
  static constexpr const char* kChangeUsernameUnavailable = "changeUsernameUnavailable";
  static constexpr const char* kRedeemGiftCodeUnavailable = "redeemGiftCodeUnavailable";

  // Replaces the set with the record's flags, hands the record's list to the current user (when it
  // is another record), then calls every listener.
  static void UpdateFeatures(const User& record);
  static bool HasFeature(const std::string& name);
  static std::vector<std::string> GetFeatures();
  // For every flag that starts with the header, the rest after it, in the set's order.
  static std::vector<std::string> GetFeatureProperties(const std::string& header);
  // The first of those, or "".
  static std::string GetFeatureProperty(const std::string& header);
  // Known by target and method: the same pair added twice is kept once.
  static void AddOnFeatureUpdatedListener(const void* target, std::string method, Action action);
  static void RemoveOnFeatureUpdatedListener(const void* target, const std::string& method);

  static bool ChangeUsernameUnavailable() { return HasFeature(kChangeUsernameUnavailable); }
  static bool RedeemGiftCodeUnavailable() { return HasFeature(kRedeemGiftCodeUnavailable); }

 private:
  struct Listener {
    const void* target;
    std::string method;
    Action action;
  };
  struct Store {
    // In the server's order, each flag once; `present` answers HasFeature.
    std::vector<std::string> features;
    std::unordered_set<std::string> present;
    std::vector<Listener> listeners;
  };
  static Store& State();
};

}  // namespace qylvane
