/*
 * Finds a scene's variables by walking the loaded scenes and the root objects of the one whose
 * handle matches.
 */
#include "ui/scripting/graph/scene_variables.h"

#include "engine/core/game_object.h"
#include "engine/scene/scene_loader.h"

namespace qylvane {

SceneVariables* SceneVariables::Of(int sceneHandle) {
  engine::SceneLoader& loader = engine::SceneLoader::Current();
  for (const engine::Scene& scene : loader.loadedScenes()) {
    if (scene.handle != sceneHandle) continue;
    // The first root that has the component wins.
    for (engine::GameObject* root : loader.RootObjects(scene))
      if (auto* variables = root->GetComponent<SceneVariables>()) return variables;
  }
  return nullptr;
}

}  // namespace qylvane
