// What a `CAComponent` tween drives: a component that takes a float message with the eased progress.
// Code atoms implement it; a tween checks for it on its target component.
#pragma once

#include <string>

namespace qylvane {

class TweenMessageTarget {
 public:
  virtual ~TweenMessageTarget() = default;
  virtual float SendF(const std::string& message, float value) = 0;
};

}  // namespace qylvane
