/*
 * Switches the input system to manual updates while enabled and turns its touches into the judge's
 * list on each UpdateTouch. DriveScript stands apart from that list: it gives a scripted source
 * one clock for how far the script has run and one that converts event times to real time, the
 * scale `startTime` is kept in.
 */
#include "gameplay/judge/low_level_touch_control.h"

#include <algorithm>
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/progress_control.h"

namespace qylvane {

namespace {
engine::Input& CurrentInput() { return engine::Runtime::Current().Get<engine::Input>(); }
}  // namespace

void LowLevelTouchControl::OnEnable() { CurrentInput().SetManualUpdate(true); }

void LowLevelTouchControl::OnDisable() { CurrentInput().SetManualUpdate(false); }

// Marks all entries unseen, re-marks those still in progress and drops the rest, so the order of
// first touch survives.
void LowLevelTouchControl::UpdateTouch() {
  engine::Input& input = CurrentInput();
  input.ProcessPending();
  for (LowLevelTouch& t : touches) {
    t.exist = false;
    t.began = false;
  }
  for (const engine::Touch& touch : input.Touches()) {
    if (!touch.InProgress()) continue;
    const engine::Vector2 position{touch.x, touch.y};
    auto listed = std::find_if(touches.begin(), touches.end(),
                               [&](const LowLevelTouch& t) { return t.touchId == touch.fingerId; });
    if (listed != touches.end()) {
      // `startTime` is kept and `began` stays false, since only a new entry counts as a touch.
      listed->screenPosition = position;
      listed->exist = true;
    } else {
      touches.push_back({position, touch.startTime, true, touch.fingerId, true});
    }
  }
  std::erase_if(touches, [](const LowLevelTouch& t) { return !t.exist; });
}

void LowLevelTouchControl::DriveScript(engine::ScriptedInputSource& source, LevelInformation& levelInformation) {
  engine::Ref<LevelInformation> info = &levelInformation;
  // The judging clock stands still while the run is paused; the script runs on in real time there, so
  // that it can pause and resume a run: the time spent paused is added to the judging clock.
  struct Paused {
    double seconds = 0;
    double lastReal = -1;
  };
  // Shared, because both clock functions run after this call has returned and must read the same
  // total.
  auto paused = std::make_shared<Paused>();
  auto scriptNow = [info, paused] { return (info ? info->nowSyncedTime : 0.0) + paused->seconds; };
  source.SetClock([info, paused, scriptNow]() -> double {
    const double real = engine::Time::Current().realtimeSinceStartup();
    const ProgressControl* clock = info ? info->progressControl.Get() : nullptr;
    // A `lastReal` of -1 means no earlier reading, so the first call adds nothing. Paused for 2 s
    // at level time 5, the script reaches 7 and stays 2 s ahead after resuming.
    if (paused->lastReal >= 0 && clock && !clock->isPlaying && !info->levelOver)
      paused->seconds += real - paused->lastReal;
    paused->lastReal = real;
    return scriptNow();
  });
  // An event at 7.00 converted at script time 7.01 and real time 100 gives 99.99.
  source.SetToTouchClock(
      [scriptNow](double t) -> double { return t - scriptNow() + engine::Time::Current().realtimeSinceStartup(); });
}

}  // namespace qylvane
