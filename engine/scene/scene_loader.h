// Scenes are builder functions registered by name (each gets the next build index). The manager loads
// them singly (every object not kept is destroyed) or additively, at once or asynchronously with held
// activation, unloads additive scenes, and keeps the active scene that new objects join.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_operation.h"

namespace engine {

class GameObject;

class SceneLoader {
 public:
  using Builder = std::function<void()>;
  using ActiveSceneChanged = std::function<void(const Scene& previous, const Scene& next)>;

  static SceneLoader& Current();
  SceneLoader();
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // Returns the build index. Registering a known name again replaces its builder and keeps its index.
  int Register(std::string name, Builder builder);
  bool IsRegistered(std::string_view name) const;
  int sceneCountInBuild() const { return static_cast<int>(registered_.size()); }

  // Loads now, inside the call. False (logged) for an unknown scene.
  bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Null (logged) for an unknown scene. Operations complete in request order.
  std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<SceneOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects in a later frame's scene step. Null (logged) when the scene is not
  // loaded or is the last one loaded.
  std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view name);

  Scene activeScene() const { return active_; }
  // False when the scene is not loaded.
  bool SetActiveScene(const Scene& scene);
  std::vector<Scene> loadedScenes() const { return loaded_; }
  std::optional<Scene> GetSceneByName(std::string_view name) const;
  std::vector<GameObject*> RootObjects(const Scene& scene) const;

  uint64_t AddActiveSceneChangedListener(ActiveSceneChanged listener);
  void RemoveActiveSceneChangedListener(uint64_t id);

  // Moves a root object (and its subtree) to the kept scene; a child is refused with a warning.
  void DontDestroyOnLoad(GameObject& object);

  // The scene step of the frame.
  void Step();

 private:
  struct Entry {
    std::string name;
    Builder builder;
  };
  const Entry* Find(std::string_view name) const;
  int IndexOf(std::string_view name) const;
  Scene Activate(const Entry& entry, int buildIndex, LoadSceneMode mode);
  void Unload(const Scene& scene);
  void ChangeActive(const Scene& next);
  std::shared_ptr<SceneOperation> Queue(int buildIndex, LoadSceneMode mode);

  std::vector<Entry> registered_;
  std::vector<Scene> loaded_;
  Scene active_;
  int nextHandle_ = 1;
  std::deque<std::shared_ptr<SceneOperation>> pending_;
  std::vector<std::pair<uint64_t, ActiveSceneChanged>> listeners_;
  uint64_t nextListener_ = 1;
  FrameLoop::HookId hook_ = 0;
};

// SceneLoader::Current().DontDestroyOnLoad(object).
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
