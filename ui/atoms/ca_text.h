// The code atom of a text: a message becomes the shown text, and a number sent with a format text as
// its message is shown formatted ("F2" of 3.14159 shows "3.14").
#pragma once

#include "engine/core/ref.h"
#include "engine/core/result.h"
#include "engine/ui/text.h"
#include "ui/atoms/ca_component.h"

namespace qylvane {

class CAText : public CAComponent {
 public:
  // The text of its own object, taken by `Init`; without one, sends do nothing.
  engine::Ref<engine::Text> text;

  void Send(const std::string& message) override;
  // Always -1. A format the number cannot take (a float with "D2") leaves the text and logs why.
  float SendF(const std::string& message, float value) override;
  int32_t SendI(const std::string& message, int32_t value) override;
  std::string GetS(const std::string& message) override;
  void Init() override;

 private:
  void Show(const engine::Result<std::string>& formatted);
};

}  // namespace qylvane
