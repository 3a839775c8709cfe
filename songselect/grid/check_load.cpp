/*
 * Runs the mark's wait as a coroutine begun in Start. Each frame it feeds elapsed time, cover
 * state, key and position to UnlockMarkWait, and when that reports completion it deletes the key
 * and starts the animation through Unlock.
 */
#include "songselect/grid/check_load.h"

#include "core/save/save_management.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"

namespace qylvane {

void CheckLoad::Start() { StartRoutine(WaitUntilShown(), "CheckLoad"); }

void CheckLoad::Unlock() {
  if (eventTrigger) eventTrigger->StartEvents();
}

UnlockMarkWait::Cover CheckLoad::ParentCover() const {
  if (coverState) return coverState();
  engine::GameObject* parent = gameObject().parent();
  engine::Image* image = parent ? parent->GetComponent<engine::Image>() : nullptr;
  if (!image) return UnlockMarkWait::Cover::Absent;
  return image->sprite() ? UnlockMarkWait::Cover::Loaded : UnlockMarkWait::Cover::Loading;
}

engine::Routine CheckLoad::WaitUntilShown() {
  // The limits are read once: the screen the grid was built for.
  const engine::ScreenSize screen = engine::Runtime::Current().Get<engine::Input>().Size();
  const float width = static_cast<float>(screen.width);
  const float height = static_cast<float>(screen.height);
  UnlockMarkWait wait(offset, width, height);
  // Guards the division below; the routine ends with the key still stored.
  if (height <= 0) co_return;
  const float perPixel = 10.0f / height;
  for (;;) {
    const engine::Vector3 p = transform().position();
    // Moves the origin to the screen centre and scales to a height of 10 units. On a 1920 by 1080
    // screen, pixel (1920, 540) becomes about (8.89, 0).
    const engine::Vector2 world{(p.x - 0.5f * width) * perPixel, (p.y - 0.5f * height) * perPixel};
    const float dt = static_cast<float>(engine::Time::Current().deltaTime());
    if (wait.Step(dt, ParentCover(), _key, world)) break;
    // A negative offset never fires on its own.
    if (offset < 0) co_return;
    co_await engine::NextFrame();
  }
  fired_ = true;
  // Once the key is gone, the next grid build no longer finds this unlock waiting.
  SaveManagement::Current().DeleteKey(_key);
  Unlock();
}

}  // namespace qylvane
