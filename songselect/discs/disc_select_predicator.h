// The main menu page's entry hook of the disc selection: the menu's "prepared" callback waits for the
// disc selection's intro, and the scene learns that it was entered from the menu.
#pragma once

#include <functional>

#include "menu/main/main_page_button_predicator.h"

namespace qylvane {

class DiscSelectPredicator : public menu::MainPageButtonPredicator {
 public:
  void OnWaitForPrepare(std::function<void()> prepared) override;
};

}  // namespace qylvane
