#include "core/app/scene_manager.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/text/number_format.h"

namespace qylvane {

namespace {

// The engine reports 0.9 when a held scene is ready; the margin absorbs float rounding.
constexpr double kReadyProgress = 0.8999989761581421;

void RunAll(const std::vector<SceneManager::Event>& events) {
  for (const auto& event : events) {
    if (!event) continue;
    engine::LoggedCall("Exception in scene switch event", event);
  }
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool SceneManager::StartNextScene(std::string nextScene, double transTime, Predicate waitPredicator) {
  if (async_) return false;
  nextScene_ = std::move(nextScene);
  transTime_ = transTime;
  waitPredicator_ = std::move(waitPredicator);
  return StartSwitch();
}

bool SceneManager::StartNextScene(std::string_view nextSceneInfo) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t comma = nextSceneInfo.find(',', start);
    parts.push_back(nextSceneInfo.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::optional<double> seconds = parts.size() >= 2 ? engine::NumberFormat::ParseDouble(Trim(parts[1])) : std::nullopt;
  if (!seconds) {
    engine::Log::Error("Scene switch needs \"scene,seconds\": \"" + std::string(nextSceneInfo) + "\"");
    return false;
  }
  return StartNextScene(std::string(parts[0]), *seconds);
}

bool SceneManager::PreparedNextScene(std::string nextScene) {
  if (async_ || nextScene.empty()) return false;
  if (nextScene == engine::SceneLoader::Current().activeScene().name) return false;
  nextScene_ = std::move(nextScene);
  return BeginLoad();
}

bool SceneManager::StartNextScenePrepared(double transTime) {
  // A prepared load has no routine yet; one whose switch already runs is not prepared any more.
  if (!async_ || lock_) return false;
  transTime_ = transTime;
  return StartSwitch();
}

bool SceneManager::StartNextScenePrepared(double transTime, Predicate waitPredicator) {
  if (!async_ || lock_) return false;
  waitPredicator_ = std::move(waitPredicator);
  return StartNextScenePrepared(transTime);
}

bool SceneManager::StartSwitch() {
  std::string oldScene = engine::SceneLoader::Current().activeScene().name;
  double start = engine::Time::Current().timeSinceLevelLoad();
  if (!async_ && (nextScene_.empty() || nextScene_ == oldScene || !BeginLoad())) {
    RunWaitOver();
    return false;
  }
  // These lists serve this switch only.
  async_->OnCompleted([triggers = std::exchange(loadOverEvents_, {}),
                       events = std::exchange(loadOverEngineEvents_, {})](engine::AsyncProgress&) {
    RunAll(triggers);
    RunAll(events);
  });
  lock_ = true;
  if (!StartRoutine(StartNextSceneEnumerator(async_, std::move(oldScene), start), "StartNextSceneEnumerator").IsValid())
    EndSwitch();  // an inactive app root: the refusal is logged, and nothing stays pending
  return lock_;
}

bool SceneManager::BeginLoad() {
  async_ = engine::SceneLoader::Current().LoadSceneAsync(nextScene_);
  if (!async_) return false;
  async_->allowSceneActivation = false;
  return true;
}

engine::Routine SceneManager::StartNextSceneEnumerator(std::shared_ptr<engine::SceneOperation> load,
                                                       std::string oldScene, double start) {
  // However the routine ends (a throwing condition, its host stopped), the next request must work.
  SwitchGuard guard(*this);

  // Awaited predicates capture nothing that owns: GCC 12 may destroy a co_await operand's temporary
  // twice, so `load` (alive as the parameter) is reached through a plain pointer.
  engine::SceneOperation* op = load.get();
  co_await engine::WaitUntil([op] { return static_cast<double>(op->progress()) > kReadyProgress; });
  load->allowSceneActivation = true;

  double rest = transTime_ - (engine::Time::Current().timeSinceLevelLoad() - start);
  if (rest > 0.000001) co_await engine::WaitSeconds(rest);
  if (waitPredicator_) co_await engine::WaitUntil([this] { return waitPredicator_(); });

  RunWaitOver();

  if (auto it = cutOutObjects_.find(oldScene); it != cutOutObjects_.end()) {
    auto objects = std::exchange(it->second, {});
    for (auto& object : objects)
      if (object) engine::Destroy(object.Get());
  }

  co_await engine::WaitUntil([op] { return op->isDone(); });
}

void SceneManager::RunWaitOver() {
  // Taken out first: a callback may already register for the next switch.
  auto triggers = std::exchange(waitOverEvents_, {});
  auto events = std::exchange(waitOverEngineEvents_, {});
  auto actions = std::exchange(waitOverActions_, {});
  RunAll(triggers);
  RunAll(events);
  RunAll(actions);
}

void SceneManager::EndSwitch() {
  async_ = nullptr;
  lock_ = false;
}

SceneManager::SwitchGuard::SwitchGuard(SceneManager& owner) : owner_(owner), serial_(++owner.switchSerial_) {}

SceneManager::SwitchGuard::~SwitchGuard() {
  if (owner_.switchSerial_ == serial_) owner_.EndSwitch();
}

void SceneManager::DontDestroyOnLoadScene(engine::GameObject& object) {
  keptObjects_.emplace_back(&object);
  engine::DontDestroyOnLoad(object);
}

void SceneManager::DontDestroyBeforeCutIn(engine::GameObject& object) {
  engine::DontDestroyOnLoad(object);
  cutOutObjects_[engine::SceneLoader::Current().activeScene().name].emplace_back(&object);
}

void SceneManager::ClearDontDestroyOnLoadObject() {
  // Taken out first: this component's own object is usually one of them.
  auto objects = std::exchange(keptObjects_, {});
  for (auto& object : objects)
    if (object) engine::Destroy(object.Get());
}

}  // namespace qylvane
