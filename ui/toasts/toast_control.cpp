/*
 * Takes a toast from a static call to the screen: the call installs the control if needed,
 * instantiates an inactive template, fills its texts and queues it. ShowQueue, one routine per run
 * of toasts, then activates them in order and times each one. The permission flag and the instance
 * live in the runtime's Statics, and a marker object turns the flag back on when it is destroyed.
 * Install has to come before Instantiate, because it registers the templates.
 */
#include "ui/toasts/toast_control.h"

#include "core/app/app_services.h"
#include "core/app/game_clock.h"
#include "core/app/game_manager.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "ui/toasts/got_achievement_toast_control.h"
#include "ui/toasts/normal_toast_control.h"
#include "ui/toasts/toast_templates.h"
#include "ui/tween/tween_manager.h"

namespace qylvane {
namespace {

// Destroyed with the objects kept until a restart: switches toasts back on.
class RestartMarker : public engine::Behaviour {
 protected:
  void OnDestroy() override {
    // SetAllowShowToast goes through the current runtime, so a marker destroyed once the runtime
    // is gone leaves the flag alone.
    if (engine::Runtime::CurrentOrNull()) ToastControl::SetAllowShowToast(true);
  }
};

}  // namespace

struct ToastControl::Statics {
  engine::Ref<ToastControl> instance;
  bool allowShowToast = true;
};

ToastControl::Statics& ToastControl::statics() { return engine::Runtime::Current().Get<Statics>(); }

ToastControl* ToastControl::instance() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  Statics* s = runtime ? runtime->Find<Statics>() : nullptr;
  return s ? s->instance.Get() : nullptr;
}

ToastControl& ToastControl::Install() {
  if (ToastControl* existing = instance()) return *existing;
  ToastTemplates::Register();
  if (!TweenManager::Instance()) engine::GameObject::Create("TweenManager").AddComponent<TweenManager>();
  AppServices::Current().allowShowToast = [] { return ToastControl::AllowShowToast(); };
  return engine::GameObject::Create("ToastControl").AddComponent<ToastControl>();
}

bool ToastControl::AllowShowToast() { return statics().allowShowToast; }

void ToastControl::SetAllowShowToast(bool allow) { statics().allowShowToast = allow; }

void ToastControl::NormalToast(std::string title, std::string text) {
  ToastControl& control = Install();
  engine::GameObject* object = engine::Instantiate(ToastTemplates::kNormalToast);
  auto* toast = object ? object->GetComponent<NormalToastControl>() : nullptr;
  if (!toast) return;
  toast->SetInfo(std::move(title), std::move(text));
  control.Enqueue(*toast);
}

void ToastControl::GotAchievement(std::string_view achievementId) {
  ToastControl& control = Install();
  engine::GameObject* object = engine::Instantiate(ToastTemplates::kGotAchievementToast);
  auto* toast = object ? object->GetComponent<GotAchievementToastControl>() : nullptr;
  if (!toast) return;
  toast->SetName(MultiLanguageService::GetLocaleText("ach.[" + std::string(achievementId) + "].name"));
  control.Enqueue(*toast);
}

void ToastControl::Awake() {
  Statics& s = statics();
  // A duplicate leaves before WatchRestart, so it adds no marker of its own.
  if (s.instance && s.instance.Get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  s.instance = this;
  if (!gameObject().parent()) engine::DontDestroyOnLoad(gameObject());
  WatchRestart();
}

void ToastControl::Update() {
  // A restart took the marker; keep watching for the next one.
  if (!restartMarker_) WatchRestart();
}

void ToastControl::WatchRestart() {
  SceneManager* scenes = GameManager::CurrentSceneManager();
  // Without a scene manager restartMarker_ stays empty, so Update tries again on the next frame.
  if (!scenes) return;
  engine::GameObject& marker = engine::GameObject::Create("ToastRestartMarker");
  marker.AddComponent<RestartMarker>();
  scenes->DontDestroyOnLoadScene(marker);
  restartMarker_ = &marker;
}

void ToastControl::Enqueue(ToastControlBase& toast) {
  engine::GameObject& object = toast.gameObject();
  if (!object.parent()) engine::DontDestroyOnLoad(object);
  toastQueue_.emplace_back(&toast);
  if (!showingToast_) {
    // Raised before the start, as the routine's first step runs inside StartRoutine and the toast
    // can already be on screen when that returns.
    showingToast_ = true;
    StartRoutine(ShowQueue(), "ShowQueue");
  }
}

engine::Routine ToastControl::ShowQueue() {
  // Ends the run however the routine ends, so the next toast starts a new one.
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{showingToast_};
  while (!toastQueue_.empty()) {
    engine::Ref<ToastControlBase> toast = toastQueue_.front();
    // Popped before the wait, so queued() leaves out the toast that is held back here or on
    // screen.
    toastQueue_.pop_front();
    while (!AllowShowToast()) co_await engine::NextFrame{};
    // A restart may have taken it while it waited.
    if (!toast) continue;
    toast->gameObject().SetActive(true);
    current_ = toast.Get();
    // Its stay, cut short when a restart destroys it, then the gap.
    const float delay = toast->DestroyDelay();
    // This loop times the toast but does not destroy it; the toast's own routine does. With a
    // delay of 3.5 and a gap of 0.5, the next toast follows about 4 seconds after this one
    // appeared.
    for (float t = 0; toast && t < delay;) {
      co_await engine::NextFrame{};
      t += GameClock::Current().DeltaTime();
    }
    current_ = nullptr;
    // The gap also follows the last toast; one queued during it finds showingToast_ still true and
    // is picked up by the outer loop.
    for (float t = 0; t < kGapSeconds;) {
      co_await engine::NextFrame{};
      t += GameClock::Current().DeltaTime();
    }
  }
}

}  // namespace qylvane
