/*
 * Turns messages into calls on the current scene loader. "recordScene" keeps the scene active at
 * that moment, so that "unloadCurrentScene" can unload it later even if another has become active
 * since. The other messages carry their scene in the part after the head. The loader's results are
 * dropped, so the sender learns nothing of a failed load.
 */
#include "ui/atoms/ca_scene_manager.h"

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/text/number_format.h"
#include "ui/atoms/atom_message.h"

namespace qylvane {

namespace {

using engine::LoadSceneMode;
using engine::SceneLoader;

// "3" is loaded by build index and "Title" by name.
void Load(std::string_view scene, LoadSceneMode mode, bool async) {
  SceneLoader& loader = SceneLoader::Current();
  if (const auto index = engine::NumberFormat::ParseInt(scene)) {
    if (async)
      (void)loader.LoadSceneAsync(*index, mode);
    else
      (void)loader.LoadScene(*index, mode);
  } else if (async) {
    (void)loader.LoadSceneAsync(scene, mode);
  } else {
    (void)loader.LoadScene(scene, mode);
  }
}

// An index is first turned into the name of a loaded scene, because the unloading call is given a
// name.
void Unload(std::string_view scene) {
  SceneLoader& loader = SceneLoader::Current();
  if (const auto index = engine::NumberFormat::ParseInt(scene)) {
    for (const engine::Scene& s : loader.loadedScenes())
      if (s.buildIndex == *index) {
        (void)loader.UnloadSceneAsync(s.name);
        // Stopping at the first match unloads one scene per message and avoids walking the list on
        // after the unload call.
        return;
      }
    engine::Log::Warning("CASceneManager: no loaded scene has build index " + std::string(scene));
    return;
  }
  (void)loader.UnloadSceneAsync(scene);
}

}  // namespace

void CASceneManager::Send(const std::string& message) {
  const AtomMessage m(message);
  const std::string_view head = m.head();
  if (head == "recordScene") {
    scene = SceneLoader::Current().activeScene();
    return;
  }
  if (head == "unloadCurrentScene") {
    // Without an earlier "recordScene" this does nothing and logs nothing.
    if (scene) (void)SceneLoader::Current().UnloadSceneAsync(scene->name);
    return;
  }
  const bool takesScene = head == "loadScene" || head == "loadSceneAsync" || head == "unloadScene";
  if (!takesScene || !m.Has(1)) {
    WarnUnexpected(message, kBadHead);
    return;
  }
  if (head == "loadScene")
    Load(m.Part(1), LoadSceneMode::Single, false);
  else if (head == "loadSceneAsync")
    Load(m.Part(1), LoadSceneMode::Additive, true);
  else
    Unload(m.Part(1));
}

}  // namespace qylvane
