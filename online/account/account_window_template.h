// Builds the account window in code on the controller's object: the dimmed screen, the window with its
// seven pages (waiting, e-mail, password login, code login, registration, user centre, safety check),
// the user-centre pages with the re-login window, and the message box, at the 1080 x 1920 reference
// size. Labels are keys of the account text table and translate themselves.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "ui/kit/sorting_layers.h"

namespace qylvane::account {

class KlSdkControl;

class AccountWindowTemplate {
 public:
  static constexpr int kSortOrder = kit::SortingLayers::Order(kit::SortingLayer::AccountWindow);
  static constexpr float kWindowWidth = 900;
  static constexpr float kWindowHeight = 1100;

  // Adds the text table and the controller to `root` and builds the window under it.
  static KlSdkControl& Build(engine::GameObject& root, const std::string& serverUrl);
};

}  // namespace qylvane::account
