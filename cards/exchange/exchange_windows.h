// The two windows of the card exchange: the help window about the Bluetooth and nearby-device
// permissions (with a button to the app's settings; it closes itself once they are granted), shown
// when the permissions were refused and by the player bar the first time the card is shown large, and
// the window that says Bluetooth could not be switched on; and the first card show's follow-up.
#pragma once

#include "cards/bar/player_bar_control.h"
#include "cards/exchange/exchange_card_control.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

class ExchangeCardTutorialWindowControl : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> bluetoothAndroidDescription;
  engine::Ref<engine::GameObject> nearbyDevicesDescription;
  engine::Ref<engine::GameObject> bluetoothIOSDescription;

  void OpenSettings();

 protected:
  void Start() override;

 private:
  engine::Routine ReleaseLater(kit::InputLock lock);
};

class ExchangeWindowTemplates {
 public:
  static void Register();
};

// What follows the first card show on the device: the tutorial window, created from its catalogue
// asset; whenever it closes, the Bluetooth permissions are asked for (input held while the system
// asks, at most the session's permission wait), and a refusal shows the bar's permission window.
class ExchangeFirstShow {
 public:
  // The tutorial window's asset: the help window's template, served by the catalogue.
  static constexpr const char* kTutorialWindow = ExchangeCardControl::kPermissionWindow;

  // Installs the follow-up into the player bar.
  static void Install();

 private:
  static engine::Routine Run(engine::Ref<PlayerBarControl> bar);
};

}  // namespace qylvane
