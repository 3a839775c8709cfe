/*
 * Takes the player from SDK start-up to the start scene. Entering the scene switches the hand-over
 * behaviour off and starts a routine that waits for the SDK; CheckNetwork then either requests the
 * configuration directly or runs the region probes first. Answers return through callbacks, and
 * GateRules turns them into the next step: go on, retry, pause or quit. A retry and the end of a
 * maintenance pause both re-enter at CheckNetwork, so the region question is asked afresh.
 * Accepting the configuration switches the hand-over behaviour on again, and its next update loads
 * the scene.
 */
#include "frontend/gate/get_server_config.h"

#include "core/app/app_hooks.h"
#include "core/app/game_manager.h"
#include "core/app/start_up_frame_settings.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/net/http_client.h"
#include "engine/platform/screen_policy.h"
#include "engine/scene/scene_loader.h"
#include "frontend/gate/gate_rules.h"
#include "online/sdk/sdk_helper.h"
#include "ui/kit/bound.h"
#include "ui/popups/window_canvas_control.h"
#include "ui/popups/window_control.h"

namespace qylvane {

namespace {

// Null is already logged here, so callers just skip their window.
WindowCanvasControl* Windows() {
  WindowCanvasControl* windows = WindowCanvasControl::Instance();
  if (!windows) engine::Log::Error("The gate has no popup factory: its window is not shown");
  return windows;
}

}  // namespace

GateEndpoints& GateEndpoints::Current() { return engine::Runtime::Current().Get<GateEndpoints>(); }

GateEndpoints GateEndpoints::Under(const std::string& origin) { return {origin + "/generate_204", origin + "/"}; }

void BeforeGameControl::Update() {
  // Set before the load is requested, so frames that still run in this scene cannot request it
  // again.
  if (done_) return;
  done_ = true;
  ApplyStartUpFrameSettings();
  // The delay utility already counts the game clock (SimpleCoroutine), so there is no provider to set.
  engine::ScreenPolicy::Current().neverSleep = true;
  engine::SceneLoader::Current().LoadScene(kNextScene);
}

void GetServerConfig::OnEntering() {
  // Switched off before anything else, or its first update would load the next scene without a
  // configuration.
  if (beforeGameControl) beforeGameControl->SetEnabled(false);
  StartRoutine(WaitForSdk(), "WaitForSdk");
}

engine::Routine GetServerConfig::WaitForSdk() {
  // Named, not a temporary of the co_await expression (see AssetManager::LoadAssetList).
  engine::WaitUntil initialised([] { return SDKHelper::Initialized(); });
  co_await initialised;
  CheckNetwork();
}

void GetServerConfig::Update() {
  if (!engine::Runtime::Current().Get<engine::Input>().EscapeReleased()) return;
  // An open window uses up the key release, so one press cannot both close it and ask to quit.
  if (WindowControl::HasActiveWindow()) {
    WindowControl::CancelCurrentWindow();
    return;
  }
  engine::Ref<GetServerConfig> self(this);
  SDKHelper::QuitGame([self] {
    WindowCanvasControl* windows = Windows();
    if (!windows) return;
    windows->LocalizedPopupWindow(
        "system.quitGameTitle", "system.quitGameText",
        [self](int32_t choice) {
          // The gate may be gone by the time the player answers, hence the test of the reference.
          // A choice other than 1 leaves the gate running.
          if (choice == 1 && self) self->Quit();
        },
        1);
  });
}

void GetServerConfig::CheckNetwork() {
  if (!SDKHelper::InterceptChinaMainland()) {
    RequestConfig();
    return;
  }
  // Held over the whole chain of probes, not taken anew for each, so input does not open up
  // between two of them.
  probeLock_ = kit::InputLock::Take(kit::InputLock::Touch::Animated, true);
  RunProbe(0);
}

void GetServerConfig::RunProbe(int index) {
  const GateEndpoints& endpoints = GateEndpoints::Current();
  // Index 0 asks the outside address and index 1 the inside one.
  const std::string& url = index == 1 ? endpoints.inside : endpoints.outside;
  ++probesStarted_;
  Probe(*this, url, GateRules::ProbeSeconds(index),
        kit::Bound(*this, [index](GetServerConfig& gate, bool reachable) { gate.ProbeAnswered(index, reachable); }));
}

void GetServerConfig::ProbeAnswered(int index, bool reachable) {
  // The log counts from one: index 0 appears as probe 1.
  engine::Log::Info("Region probe " + std::to_string(index + 1) + (reachable ? ": reachable" : ": not reachable"));
  const ProbeVerdict verdict = GateRules::AfterProbe(index, reachable);
  // Returns with the lock still held, since the next probe continues the same wait.
  if (verdict == ProbeVerdict::ProbeAgain) {
    RunProbe(index + 1);
    return;
  }
  // Given back before any window opens or the request is sent.
  probeLock_.Release();
  switch (verdict) {
    case ProbeVerdict::RequestConfig: RequestConfig(); break;
    case ProbeVerdict::NoNetwork: ShowRetryWindow(0); break;
    case ProbeVerdict::RegionRefused:
      if (WindowCanvasControl* windows = Windows()) {
        windows->LocalizedPopupWindow("system.error", "system.regionNotAvailable",
                                      kit::Bound(*this, [](GetServerConfig& gate, int32_t) { gate.Quit(); }), 0);
      }
      break;
    // Already handled above; listed so that the switch names this verdict too.
    case ProbeVerdict::ProbeAgain: break;
  }
}

void GetServerConfig::Probe(engine::Behaviour& host, const std::string& url, double timeoutSeconds,
                            std::function<void(bool reachable)> done) {
  if (!done) return;
  engine::HttpRequestSpec request;
  request.url = url;
  request.timeoutSeconds = timeoutSeconds;
  // 1 << 20 is 1,048,576 bytes. The body is not read: the status alone decides.
  request.maxReplyBytes = 1 << 20;
  engine::Ref<engine::Behaviour> alive(&host);
  engine::HttpClient::Current().Send(std::move(request), [alive, done = std::move(done)](const engine::HttpResult& r) {
    if (!alive) return;
    // A 204 or a 302 counts as reachable; a 404, a 500 or no response does not.
    done(r.responded && r.status > 0 && r.status < 400);
  });
}

void GetServerConfig::RequestConfig() { SDKHelper::GetConfig(kit::Bound(*this, &GetServerConfig::OnGetConfigOver)); }

void GetServerConfig::OnGetConfigOver(const SDKGetConfigResult& result) {
  const GateReaction reaction = GateRules::ReactionTo(result.type);
  // Declared ahead of the switch because C++ does not allow a jump to a later case label past an
  // initialised variable.
  WindowCanvasControl* windows = nullptr;
  WindowControl* maintenance = nullptr;
  switch (reaction.kind) {
    case GateReaction::Kind::Proceed: ConfigOver(); return;
    case GateReaction::Kind::RetryWindow: ShowRetryWindow(reaction.code); return;
    case GateReaction::Kind::Maintenance:
      if (!(windows = Windows())) return;
      // The notice is the server's own text: shown as it comes, not looked up, no markup read.
      maintenance = &windows->PopupWindow(
          MultiLanguageService::GetLocaleText("system.serverMaintenanceTitle"), result.content.value_or(""),
          kit::Bound(*this,
                     [](GetServerConfig& gate, int32_t) {
                       // A new draw each time the notice is closed, so players who saw the same
                       // notice need not all ask again at the same moment.
                       const float draw = engine::Runtime::Current().Get<engine::Random>().Float(0, 1);
                       gate.StartRoutine(gate.MaintenanceRetry(GateRules::MaintenanceDelay(draw)), "MaintenanceRetry");
                     }),
          0);
      if (maintenance->tipTextText) maintenance->tipTextText->SetSupportRichText(false);
      return;
    case GateReaction::Kind::VersionTooLow:
      if (!(windows = Windows())) return;
      windows->LocalizedPopupWindow("system.versionTooLowTitle", "system.versionTooLow",
                                    kit::Bound(*this,
                                               [](GetServerConfig& gate, int32_t) {
                                                 // The store call answers later, so the gate is held
                                                 // by a checked reference. The game quits whichever
                                                 // result comes back.
                                                 engine::Ref<GetServerConfig> self(&gate);
                                                 SDKHelper::JumpToStore([self](bool) {
                                                   if (self) self->Quit();
                                                 });
                                               }),
                                    0);
      return;
  }
}

engine::Routine GetServerConfig::MaintenanceRetry(double seconds) {
  kit::InputLock lock = kit::InputLock::Take(kit::InputLock::Touch::Animated, false);
  // The game clock, as every delay of the delay utility counts.
  double waited = 0;
  // Whole frames are counted, so the pause can overrun by part of one: 1 s at 0.4 s a frame ends
  // after the third, at 1.2. Zero or less does not wait at all.
  while (waited < seconds) {
    co_await engine::NextFrame{};
    waited += GameManager::DeltaTime();
  }
  // Given back first, as CheckNetwork may take a lock of its own or open a window.
  lock.Release();
  CheckNetwork();
}

void GetServerConfig::ConfigOver() {
  if (beforeGameControl) beforeGameControl->SetEnabled(true);
}

// Turns the number into the text code the window shows, then uses the overload below.
void GetServerConfig::ShowRetryWindow(int errorNumber) { ShowRetryWindow(GateRules::RetryCode(errorNumber)); }

void GetServerConfig::ShowRetryWindow(const std::string& code) {
  WindowCanvasControl* windows = Windows();
  if (!windows) return;
  windows->LocalizedPopupWindow("system.error", "system.networkErrorRetry",
                                kit::Bound(*this,
                                           [](GetServerConfig& gate, int32_t choice) {
                                             // Choice 1 starts over from the region check, not
                                             // just the request; another choice quits.
                                             if (choice == 1) {
                                               gate.CheckNetwork();
                                             } else {
                                               gate.Quit();
                                             }
                                           }),
                                1, code);
}

void GetServerConfig::Quit() { AppHooks::Current().Quit(); }

}  // namespace qylvane
