// Sends authored messages at the engine's life-cycle moments of its object: when it starts, every
// frame, and when it is enabled or disabled.
#pragma once

#include <vector>

#include "ui/atoms/ca_component.h"
#include "ui/atoms/ca_message_targets.h"

namespace qylvane {

class CAEngineMessage : public CAComponent {
 public:
  std::vector<CAMessageTarget> start;
  std::vector<CAMessageTarget> update;
  std::vector<CAMessageTarget> onEnable;
  std::vector<CAMessageTarget> onDisable;

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace qylvane
