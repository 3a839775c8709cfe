// Marks in the settings store that something was seen: when it starts it stores `value` under its key
// template expanded like a condition's ("seen_{uid}" is per user), for a condition to read later.
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace qylvane {

class BoolSaver : public engine::Behaviour {
 public:
  std::string key;
  bool value = false;

 protected:
  void Start() override;
};

}  // namespace qylvane
