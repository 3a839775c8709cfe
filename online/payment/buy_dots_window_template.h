// The exchange window's template, built in code like the other popups: the panel with its title and
// text, a row of dots and a row of coins (icon, balance before, arrow, balance after), and the cancel
// and confirm buttons. The popup factory lives below the payment code, so the template is added to it
// from here, as its window type 3.
#pragma once

#include "ui/popups/window_canvas_control.h"

namespace qylvane {

class BuyDotsWindowTemplate {
 public:
  static constexpr const char* kKey = "Popup.BuyDots";

  // Registers the template and makes it the factory's window type 3 (a type below it with no template
  // stays without one).
  static void Register(WindowCanvasControl& factory);
};

}  // namespace qylvane
