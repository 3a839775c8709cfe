// The code atom of a transform: sets, moves, turns and reads one axis of its position, local
// position, scale or rotation ("rotate.z", "ld.lossyScale.x"), and tells whether its object is active.
// Our transforms turn about z only, so the Euler angles about x and y read 0, and "rotation" or
// "rotate" about x or y is refused as an unknown part (warning, answer 3).
#pragma once

#include "ui/atoms/ca_component.h"

namespace qylvane {

class CATransform : public CAComponent {
 public:
  float SendF(const std::string& message, float value) override;
  float GetF(const std::string& message) override;
  int32_t GetI(const std::string& message) override;
};

}  // namespace qylvane
