#include "ui/tween/tween_manager.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "ui/tween/tween_info.h"

namespace qylvane {

namespace {

// The managers of the current runtime, one per library policy.
struct TweenManagerRegistry {
  std::map<const TweenPolicy*, engine::Ref<TweenManager>> instances;
};

engine::Ref<TweenManager>& Slot(const TweenPolicy& policy) {
  return engine::Runtime::Current().Get<TweenManagerRegistry>().instances[&policy];
}

}  // namespace

TweenManager* TweenManager::Instance() { return InstanceFor(TweenPolicy::Kit()); }

TweenManager* TweenManager::InstanceFor(const TweenPolicy& policy) { return Slot(policy).Get(); }

void TweenManager::Claim() { Slot(*policy_) = this; }

void TweenManager::Initialize() {
  if (Instance()) return;
  engine::GameObject& object = engine::GameObject::Create("TweenManager");
  TweenManager& manager = object.AddComponent<TweenManager>();
  // Registered now, not only when it wakes: inside a scene build the wake comes later, and the tween
  // that asked must not make a second manager.
  manager.Claim();
  engine::Log::Warning(kAutoCreatedWarning);
}

void TweenManager::AddTween(TweenInfo& tween) {
  // A play before any manager woke (or before the start-up hook ran) makes the manager rather than
  // losing the tween.
  if (!Instance()) Initialize();
  if (TweenManager* manager = Instance()) manager->AddTweenToWaitingList(tween);
}

void TweenManager::Awake() {
  engine::Ref<TweenManager>& slot = Slot(*policy_);
  if (slot && slot.Get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  slot = this;
  if (!gameObject().parent()) engine::DontDestroyOnLoad(gameObject());
  playingTweens.assign(static_cast<size_t>(std::max<int32_t>(0, tweenTrackSize)), {});
  _workingTweenTrackSize = 0;
}

void TweenManager::AddTweenToWaitingList(TweenInfo& tween) {
  if (!tween.isOver) return;
  // Already waiting for its delay or a track: a second entry would give it two tracks.
  if (tween.queued_) return;
  tween.nowTime = -tween.delay;
  tween.queued_ = true;
  if (tween.delay <= 0)
    readyTweens.emplace_back(&tween);
  else
    scheduledTweens.emplace_back(&tween);
}

TweenInfo* TweenManager::PopAccepted() {
  while (!readyTweens.empty()) {
    TweenInfo* tween = readyTweens.back().Get();
    readyTweens.pop_back();
    if (!tween) continue;
    tween->queued_ = false;
    if (tween->SetTweenStartValue()) return tween;
  }
  return nullptr;
}

void TweenManager::ClearTrack(int32_t track) {
  TweenInfo* tween = playingTweens[track].Get();
  if (tween && tween->track_ == track) tween->track_ = -1;
  playingTweens[track] = {};
}

void TweenManager::Execute(TweenInfo& tween, float deltaTime) { tween.ExecuteTween(deltaTime); }

void TweenManager::StartOnTrack(TweenInfo& tween, int32_t track, float deltaTime) {
  if (tween.useOnStart) tween.onStart.Invoke();
  tween.isOver = false;
  // Stopped and played again while it still held another track: that track lets it go.
  if (tween.track_ >= 0 && tween.track_ != track) ClearTrack(tween.track_);
  playingTweens[track] = &tween;
  tween.track_ = track;
  Execute(tween, deltaTime);
}

void TweenManager::Update() {
  if (_workingTweenTrackSize == 0 && readyTweens.empty() && scheduledTweens.empty()) return;
  const float deltaTime = policy_->deltaTime();
  auto running = [this](int32_t track) -> TweenInfo* {
    TweenInfo* tween = playingTweens[track].Get();
    return tween && !tween->isOver && tween->track_ == track ? tween : nullptr;
  };

  // Tracks: run the occupied prefix, filling free tracks from the stack or else compacting.
  int32_t prefix = std::min<int32_t>(_workingTweenTrackSize, static_cast<int32_t>(playingTweens.size()));
  for (int32_t i = 0; i < prefix;) {
    if (TweenInfo* tween = running(i)) {
      Execute(*tween, deltaTime);
      ++i;
      continue;
    }
    ClearTrack(i);
    if (TweenInfo* ready = PopAccepted()) {
      StartOnTrack(*ready, i, deltaTime);
      ++i;
      continue;
    }
    int32_t last = prefix - 1;
    TweenInfo* moved = nullptr;
    for (; last > i; --last) {
      if ((moved = running(last))) break;
      ClearTrack(last);
    }
    if (!moved) {
      prefix = i;
      break;
    }
    Execute(*moved, deltaTime);
    playingTweens[i] = playingTweens[last];
    playingTweens[last] = {};
    moved->track_ = i;
    prefix = last;
    ++i;
  }

  // Fill: free tracks past the prefix take ready tweens.
  while (prefix < static_cast<int32_t>(playingTweens.size()) && !readyTweens.empty()) {
    TweenInfo* ready = PopAccepted();
    if (!ready) break;
    StartOnTrack(*ready, prefix, deltaTime);
    ++prefix;
  }
  if (!readyTweens.empty()) engine::Log::Warning(kTrackOverflowWarning);
  _workingTweenTrackSize = prefix;

  // Delays: ready tweens go on the stack (keeping the overshoot in nowTime) and start next frame; the
  // list is kept compact by moving later entries into freed places.
  for (size_t k = 0; k < scheduledTweens.size();) {
    if (!AdvanceScheduled(scheduledTweens[k], deltaTime)) {
      ++k;
      continue;
    }
    bool filled = false;
    while (scheduledTweens.size() - 1 > k) {
      engine::Ref<TweenInfo> last = scheduledTweens.back();
      scheduledTweens.pop_back();
      if (!AdvanceScheduled(last, deltaTime)) {
        scheduledTweens[k] = last;
        filled = true;
        break;
      }
    }
    if (!filled) scheduledTweens.pop_back();
    ++k;
  }
}

bool TweenManager::AdvanceScheduled(const engine::Ref<TweenInfo>& tween, float deltaTime) {
  TweenInfo* t = tween.Get();
  if (!t) return true;
  t->nowTime += deltaTime;
  if (t->nowTime < 0) return false;
  readyTweens.push_back(tween);
  return true;
}

}  // namespace qylvane
