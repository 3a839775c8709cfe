// A button's way to show or hide a named element (`ElementVisibleControl`) given by its id.
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace qylvane::behaviours {

class ElementVisibleSetter : public engine::Behaviour {
 public:
  std::string target;

  void SetAsVisible();
  void SetAsInvisible();
};

}  // namespace qylvane::behaviours
