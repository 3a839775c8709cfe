/*
 * Builds scenes from registered builder functions and tracks which are loaded and which one is
 * active. LoadScene builds at once, before it returns; the async calls queue an operation that
 * Step, run by the SceneLoading hook, finishes in a later frame. Both ways of loading end in
 * Activate, which gives the scene a handle, clears the old scenes for a single load and runs the
 * builder. The world's scene for new objects is kept in step with the active scene, except while a
 * builder runs.
 */
#include "engine/scene/scene_loader.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

SceneLoader& SceneLoader::Current() { return Runtime::Current().Get<SceneLoader>(); }

SceneLoader::SceneLoader() {
  // The start scene is entered as loaded, so there is an active scene before the first load. Its
  // build index of -1 matches no registered scene.
  active_ = Scene{Scene::kStartHandle, "", -1};
  loaded_.push_back(active_);
  World::Current().SetSceneForNewObjects(active_.handle);
  hook_ = FrameLoop::Current().AddHook(FrameStage::SceneLoading, [this] { Step(); });
}

SceneLoader::~SceneLoader() {
  if (Runtime* rt = Runtime::CurrentOrNull())
    if (FrameLoop* loop = rt->Find<FrameLoop>()) loop->RemoveHook(hook_);
}

int SceneLoader::Register(std::string name, Builder builder) {
  // Registering a known name replaces only the builder, so an index handed out earlier still means
  // the same scene.
  int index = IndexOf(name);
  if (index >= 0) {
    registered_[index].builder = std::move(builder);
    return index;
  }
  registered_.push_back({std::move(name), std::move(builder)});
  return static_cast<int>(registered_.size()) - 1;
}

bool SceneLoader::IsRegistered(std::string_view name) const { return IndexOf(name) >= 0; }

int SceneLoader::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < registered_.size(); ++i)
    if (registered_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool SceneLoader::LoadScene(std::string_view name, LoadSceneMode mode) {
  int index = IndexOf(name);
  if (index < 0) {
    Log::Error("Unknown scene: " + std::string(name));
    return false;
  }
  return LoadScene(index, mode);
}

bool SceneLoader::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuild()) {
    Log::Error("Unknown scene index: " + std::to_string(buildIndex));
    return false;
  }
  Activate(registered_[buildIndex], buildIndex, mode);
  return true;
}

std::shared_ptr<SceneOperation> SceneLoader::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  int index = IndexOf(name);
  if (index < 0) {
    Log::Error("Unknown scene: " + std::string(name));
    return nullptr;
  }
  return Queue(index, mode);
}

std::shared_ptr<SceneOperation> SceneLoader::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuild()) {
    Log::Error("Unknown scene index: " + std::to_string(buildIndex));
    return nullptr;
  }
  return Queue(buildIndex, mode);
}

std::shared_ptr<SceneOperation> SceneLoader::Queue(int buildIndex, LoadSceneMode mode) {
  auto op = std::make_shared<SceneOperation>();
  op->mode_ = mode;
  op->buildIndex_ = buildIndex;
  // The handle -2 is neither the kept nor the start handle; Step overwrites this scene with the
  // one Activate returns.
  op->scene_ = Scene{-2, registered_[buildIndex].name, buildIndex};
  op->requestedFrame_ = Time::Current().frameCount();
  pending_.push_back(op);
  return op;
}

std::shared_ptr<SceneOperation> SceneLoader::UnloadSceneAsync(std::string_view name) {
  // The name is resolved now, so the operation stays tied to this handle even if another scene of
  // the same name is loaded before it runs.
  auto scene = GetSceneByName(name);
  if (!scene) {
    Log::Error("Scene not loaded: " + std::string(name));
    return nullptr;
  }
  if (loaded_.size() <= 1) {
    Log::Error("Cannot unload the last loaded scene: " + std::string(name));
    return nullptr;
  }
  auto op = std::make_shared<SceneOperation>();
  op->unload_ = true;
  op->scene_ = *scene;
  op->requestedFrame_ = Time::Current().frameCount();
  pending_.push_back(op);
  return op;
}

void SceneLoader::Step() {
  int64_t frame = Time::Current().frameCount();
  // Operations complete in request order; one held at 0.9 holds back those behind it.
  while (!pending_.empty()) {
    auto op = pending_.front();
    // An operation requested in frame 10 is first handled in frame 11. Those behind it were
    // requested no earlier, so the loop can stop here.
    if (frame <= op->requestedFrame_) break;
    if (!op->unload_) {
      op->SetProgress(0.9f);
      if (!op->allowSceneActivation) break;
    }
    // Taken off the queue before the builder or any listener runs. Operations they queue carry the
    // current frame and so wait for a later one, which keeps a builder that queues its own scene
    // from looping here.
    pending_.pop_front();
    if (op->unload_) {
      // Checked again because earlier operations may have changed the list: if the only two scenes
      // are both queued for unloading, the first goes, the second stays loaded, and both
      // operations complete.
      bool loaded = std::find(loaded_.begin(), loaded_.end(), op->scene_) != loaded_.end();
      if (loaded && loaded_.size() > 1) Unload(op->scene_);
    } else {
      op->scene_ = Activate(registered_[op->buildIndex_], op->buildIndex_, op->mode_);
    }
    op->Complete();
  }
  // Loads stuck behind a held one have waited their frame too, so they also report 0.9.
  for (auto& op : pending_)
    if (!op->unload_ && frame > op->requestedFrame_) op->SetProgress(0.9f);
}

Scene SceneLoader::Activate(const Entry& entry, int buildIndex, LoadSceneMode mode) {
  World& world = World::Current();
  // Every activation takes a new handle, so loading one scene twice gives two scenes that compare
  // unequal.
  Scene scene{nextHandle_++, entry.name, buildIndex};
  if (mode == LoadSceneMode::Single) {
    // The loop walks a copy of the roots, so it does not depend on what Destroy does to the
    // world's own list.
    auto roots = world.roots();
    for (GameObject* root : roots)
      if (root->sceneHandle() != Scene::kKeptHandle) world.Destroy(*root);
    loaded_.clear();
  }
  // Listed before the builder runs, so the builder can already find its scene by name.
  loaded_.push_back(scene);
  int restore = world.sceneForNewObjects();
  world.SetSceneForNewObjects(scene.handle);
  Builder builder = entry.builder;  // the builder may register scenes
  {
    // The inner block closes the batch before the active scene changes, so listeners are called
    // after it has ended.
    World::ActivationBatch batch(world);
    if (builder) LoggedCall([&] { return "Exception in scene builder '" + entry.name + "'"; }, builder);
  }
  if (mode == LoadSceneMode::Single) {
    Time::Current().MarkSceneLoaded();
    ChangeActive(scene);
  } else {
    // An additive load leaves the active scene alone, so objects created afterwards go where they
    // went before the load.
    world.SetSceneForNewObjects(restore);
  }
  return scene;
}

void SceneLoader::Unload(const Scene& scene) {
  World& world = World::Current();
  for (GameObject* root : world.RootsOfScene(scene.handle)) world.Destroy(*root);
  // Erased before a successor is picked, so front() cannot be the scene being unloaded. Step calls
  // this only with more than one scene loaded, which leaves front() valid; the earliest loaded
  // scene left takes over.
  loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), scene), loaded_.end());
  if (active_ == scene) ChangeActive(loaded_.front());
}

bool SceneLoader::SetActiveScene(const Scene& scene) {
  auto it = std::find(loaded_.begin(), loaded_.end(), scene);
  if (it == loaded_.end()) return false;
  ChangeActive(*it);
  return true;
}

void SceneLoader::ChangeActive(const Scene& next) {
  Scene previous = active_;
  active_ = next;
  World::Current().SetSceneForNewObjects(next.handle);
  // Reactivating the current scene still resets where new objects go, but listeners hear only of a
  // real change.
  if (previous == next) return;
  // Iterating over a copy lets listeners add or remove entries; one removed during the round is
  // still called in it.
  auto listeners = listeners_;
  for (auto& entry : listeners) {
    auto& listener = entry.second;
    LoggedCall("Exception in active-scene listener", [&] { listener(previous, next); });
  }
}

std::optional<Scene> SceneLoader::GetSceneByName(std::string_view name) const {
  // With several scenes of one name, the one loaded first is returned.
  for (const Scene& s : loaded_)
    if (s.name == name) return s;
  return std::nullopt;
}

std::vector<GameObject*> SceneLoader::RootObjects(const Scene& scene) const {
  return World::Current().RootsOfScene(scene.handle);
}

uint64_t SceneLoader::AddActiveSceneChangedListener(ActiveSceneChanged listener) {
  uint64_t id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void SceneLoader::RemoveActiveSceneChangedListener(uint64_t id) {
  std::erase_if(listeners_, [&](auto& l) { return l.first == id; });
}

void SceneLoader::DontDestroyOnLoad(GameObject& object) {
  if (object.IsDestroyed()) return;
  // Activate tests the scene handle of root objects only, so a child could not be kept apart from
  // its parent.
  if (object.parent()) {
    Log::Warning("DontDestroyOnLoad needs a root object: '" + object.name() + "'");
    return;
  }
  World::Current().MoveToScene(object, Scene::kKeptHandle);
}

void DontDestroyOnLoad(GameObject& object) { SceneLoader::Current().DontDestroyOnLoad(object); }

}  // namespace engine
