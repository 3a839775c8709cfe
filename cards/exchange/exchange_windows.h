// The two windows of the card exchange: the help window about the Bluetooth and nearby-device
// permissions (with a button to the app's settings; it closes itself once they are granted), shown
// when the permissions were refused and by the player bar the first time the card is shown large, and
// the window that says Bluetooth could not be switched on.
#pragma once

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

}  // namespace qylvane
