// A main-menu page's entry check, on the page's button: before the menu switches to the page's scene it
// asks CheckEnter, and the switch then waits on the predicate BeginWaitAndGetPredicator gives, which
// holds until the page's scene calls back that it is ready for its intro. The base enters at once and
// is ready at once; the disc selector and the collections override both operations.
#pragma once

#include <functional>

#include "engine/core/behaviour.h"

namespace qylvane::menu {

class MainPageButtonPredicator : public engine::Behaviour {
 public:
  // Calls `answer` exactly once: true enters the page, false stays on the menu.
  virtual void CheckEnter(std::function<void(bool)> answer) { answer(true); }
  // Calls `prepared` once the page's scene is ready to be shown.
  virtual void OnWaitForPrepare(std::function<void()> prepared) { prepared(); }

  // Starts the wait (OnWaitForPrepare with a callback that marks it ready) and returns the predicate
  // that reads the mark. The predicate outlives this component safely.
  std::function<bool()> BeginWaitAndGetPredicator();
};

}  // namespace qylvane::menu
