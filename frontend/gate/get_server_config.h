// The first scene "BeforeGame" and its gate: GetServerConfig waits for the platform SDK, probes the
// network region when the SDK asks for it, asks for the remote configuration and reacts to each result
// (retry windows, the maintenance notice and its pause, the version too low, the region refused);
// BeforeGameControl, enabled once the configuration is accepted, sets the first scene's frame settings
// and loads the start scene. The back key cancels an open window first, else asks to quit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "online/sdk/sdk_get_config_result.h"
#include "ui/kit/input_lock.h"
#include "ui/kit/screen.h"

namespace qylvane {

// The two probe endpoints (settings): a connectivity check answering 204 on "/generate_204" outside the
// refused region, and a reliably reachable page inside it. A runtime service.
struct GateEndpoints {
  std::string outside;
  std::string inside;

  static GateEndpoints& Current();
  // Both under one origin (the local game server serves both).
  static GateEndpoints Under(const std::string& origin);
};

class BeforeGameControl : public engine::Behaviour {
 public:
  static constexpr const char* kNextScene = "GameStart";

 protected:
  void Update() override;

 private:
  bool done_ = false;
};

class GetServerConfig : public kit::Screen {
 public:
  static constexpr const char* kSceneName = "BeforeGame";

  // Scene data.
  engine::Ref<BeforeGameControl> beforeGameControl;
  engine::Ref<engine::Text> statusText;

  // The probe-then-request step; the entry of every retry.
  void CheckNetwork();
  void OnGetConfigOver(const SDKGetConfigResult& result);
  void ConfigOver();
  void ShowRetryWindow(int errorNumber);
  void ShowRetryWindow(const std::string& code);

  // One GET: `done` gets whether it ended with a status below 400 within the time-out. Nothing is
  // called without `done`, or once `host` is gone.
  static void Probe(engine::Behaviour& host, const std::string& url, double timeoutSeconds,
                    std::function<void(bool reachable)> done);

  // Probes started since the scene began (tests and diagnostics).
  int probesStarted() const { return probesStarted_; }

 protected:
  void OnEntering() override;
  void Update() override;

 private:
  engine::Routine WaitForSdk();
  void RunProbe(int index);
  void ProbeAnswered(int index, bool reachable);
  void RequestConfig();
  void Quit();
  engine::Routine MaintenanceRetry(double seconds);

  // Held while a probe runs: the animated touch layer and the back lock.
  kit::InputLock probeLock_;
  int probesStarted_ = 0;
};

}  // namespace qylvane
