// How authored event lists address an atom: a record of the atom and the message, sent with the
// event's argument (none, an int, a float, a text or another atom). Results are dropped.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "ui/atoms/ca_component.h"

namespace qylvane {

struct CAMessageTarget {
  engine::Ref<CAComponent> component;
  std::string message;
  void Send() const {
    if (component) component->Send(message);
  }
};

struct CAIntegerTarget {
  engine::Ref<CAComponent> component;
  std::string message;
  void Send(int32_t value) const {
    if (component) component->SendI(message, value);
  }
};

struct CAFloatTarget {
  engine::Ref<CAComponent> component;
  std::string message;
  void Send(float value) const {
    if (component) component->SendF(message, value);
  }
};

struct CAStringTarget {
  engine::Ref<CAComponent> component;
  std::string message;
  void Send(const std::string& value) const {
    if (component) component->SendS(message, value);
  }
};

struct CAComponentTarget {
  engine::Ref<CAComponent> component;
  std::string message;
  void Send(CAComponent* value) const {
    if (component) component->SendC(message, value);
  }
};

}  // namespace qylvane
