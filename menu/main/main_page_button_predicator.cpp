/*
 * Turns the ready callback into a predicate to poll; both lambdas share ownership of the flag.
 */
#include "menu/main/main_page_button_predicator.h"

#include <memory>

namespace qylvane::menu {

std::function<bool()> MainPageButtonPredicator::BeginWaitAndGetPredicator() {
  auto ready = std::make_shared<bool>(false);
  OnWaitForPrepare([ready] { *ready = true; });
  return [ready] { return *ready; };
}

}  // namespace qylvane::menu
