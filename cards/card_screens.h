// What the player cards install at boot: the card, player bar (with the exchange on its card layer) and
// card holder templates, the own card's upload, the bar's way to the card holder and the first card
// show's exchange tutorial.
#pragma once

namespace qylvane {

class CardScreens {
 public:
  static void Register();
};

}  // namespace qylvane
