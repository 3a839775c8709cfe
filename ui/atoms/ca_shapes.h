// The code atoms of the two shape graphics: each message is a whole property name ("radius.tl",
// "thickness"), never split, and a name the shape lacks is warned about and answered with 0.
#pragma once

#include "ui/atoms/ca_component.h"

namespace qylvane {

class CARoundedBox : public CAComponent {
 public:
  // "radius", "radius.tl", "radius.tr", "radius.bl", "radius.br", "thickness", "blur", "inflate".
  float SendF(const std::string& message, float value) override;
  float GetF(const std::string& message) override;
};

class CACircleShape : public CAComponent {
 public:
  // "blur", "thickness", "angle", "fill"; "detail" through the int calls.
  float SendF(const std::string& message, float value) override;
  int32_t SendI(const std::string& message, int32_t value) override;
  float GetF(const std::string& message) override;
  int32_t GetI(const std::string& message) override;
};

}  // namespace qylvane
