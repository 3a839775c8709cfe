// Targets for buttons of the account screens (account centre, privacy policy) and the one way the game
// opens a web link in the system browser.
#pragma once

#include <string_view>

#include "engine/core/behaviour.h"

namespace qylvane {

class SDKUtils : public engine::Behaviour {
 public:
  void AccountCenter();
  void PrivacyPolicy();
  // A refused address or a browser that will not start is logged as an error.
  static void OpenURL(std::string_view url);
};

}  // namespace qylvane
