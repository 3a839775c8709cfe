// The code atom of scene loading: loads a scene in place of all others or beside them, records the
// active scene and unloads it or another one ("loadSceneAsync.3", "loadScene.Title"). A scene part
// that reads as a whole number is a build index, anything else a scene name.
#pragma once

#include <optional>

#include "engine/scene/scene.h"
#include "ui/atoms/ca_component.h"

namespace qylvane {

class CASceneManager : public CAComponent {
 public:
  // The scene of the last "recordScene", if any.
  std::optional<engine::Scene> scene;

  void Send(const std::string& message) override;
};

}  // namespace qylvane
