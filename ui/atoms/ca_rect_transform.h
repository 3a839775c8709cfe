// The code atom of a rectangle transform: sets and reads one component of its anchors, anchored
// position, size delta or pivot ("sizeDelta.y", "ld.pivot.x").
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "ui/atoms/ca_component.h"

namespace qylvane {

class CARectTransform : public CAComponent {
 public:
  // Taken from the atom's own object by `Init`; null when the object has no rectangle transform.
  engine::Ref<engine::RectTransform> rectTransform;

  float SendF(const std::string& message, float value) override;
  float GetF(const std::string& message) override;
  void Init() override;

 private:
  // Logs an error when the object has no rectangle transform.
  bool HasRect() const;
};

}  // namespace qylvane
