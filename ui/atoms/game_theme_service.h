// The code atom of the main menu's theme colour: a tween's progress picks the colour between
// `startColor` and `endColor`, and a plain message applies the last one again.
#pragma once

#include "engine/core/math.h"
#include "ui/atoms/ca_component.h"

namespace qylvane {

class GameThemeService : public CAComponent {
 public:
  engine::Color startColor;
  engine::Color endColor;
  float progress = 0;

  // Any message: applies the stored progress again.
  void Send(const std::string& message) override;
  // Any message: stores the progress (clamped to 0..1 when applied) and applies it; answers -1.
  float SendF(const std::string& message, float value) override;

 private:
  void Apply() const;
};

}  // namespace qylvane
