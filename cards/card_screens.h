// What the player cards install at boot: the card, player bar and card holder templates, the own card's
// upload and the bar's way to the card holder.
#pragma once

namespace qylvane {

class CardScreens {
 public:
  static void Register();
};

}  // namespace qylvane
