#include "gameplay/judge/low_level_touch_control.h"

#include <algorithm>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"
#include "gameplay/level/level_information.h"

namespace qylvane {

namespace {
engine::Input& CurrentInput() { return engine::Runtime::Current().Get<engine::Input>(); }
}  // namespace

void LowLevelTouchControl::OnEnable() { CurrentInput().SetManualUpdate(true); }

void LowLevelTouchControl::OnDisable() { CurrentInput().SetManualUpdate(false); }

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
  source.SetClock([info]() -> double { return info ? info->nowSyncedTime : 0.0; });
  source.SetToTouchClock([info](double t) -> double {
    const double synced = info ? info->nowSyncedTime : 0.0;
    return t - synced + engine::Time::Current().realtimeSinceStartup();
  });
}

}  // namespace qylvane
