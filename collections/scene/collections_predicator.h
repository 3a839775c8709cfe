// The main menu's entry check of the collections page: enter at once while the cached user shop still
// holds, else fetch it ("get_user_shop", input blocked) with three retries; four failures keep the
// player on the menu and show the network error. Its ready callback goes to the scene, which calls it
// when it is ready for its intro.
#pragma once

#include <functional>

#include "menu/main/main_page_button_predicator.h"

namespace qylvane {

class CollectionsPredicator : public menu::MainPageButtonPredicator {
 public:
  static constexpr int kRetries = 3;

  void CheckEnter(std::function<void(bool)> answer) override;
  void OnWaitForPrepare(std::function<void()> prepared) override;

  static void GetUserShop(std::function<void(bool)> answer, int retryCount);
};

}  // namespace qylvane
