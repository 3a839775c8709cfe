// The part of a pooled level renderer that knows its pool: the renderer it carries, the colours its
// sprites go back to when it is reset, and the timed events a note's renderer plays (a miss, a hold's
// end). An event that changes its looks marks it dirty, so that it is reset before it is lent again.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_list.h"

namespace qylvane {

class EasyPoolChild : public engine::Behaviour {
 public:
  struct Trigger {
    engine::EventList<> events;
    // Seconds; above 0.000001 the events run a second time after this delay.
    float offset = 0.0f;
  };
  struct ColorTarget {
    engine::Ref<engine::SpriteRenderer> sprite;
    // Its colour while idle.
    engine::Color color = engine::Color::White();
  };

  // Trigger indices of the note renderers.
  static constexpr int kMissedEvent = 0;
  static constexpr int kHoldEndedEvent = 1;
  // Seconds a missed note stays dimmed before its renderer goes back.
  static constexpr float kMissShowTime = 0.5f;

  engine::Ref<engine::Renderer> targetComponent;
  // Name of the pool it came from (engine::ObjectPools).
  std::string parentPool;
  std::vector<Trigger> triggers;
  bool dirty = false;
  std::vector<ColorTarget> colorTargets;

  // Gives a renderer template its pool part: the renderer as target and, for a sprite, its current
  // colour as the idle colour.
  static EasyPoolChild& AddTo(engine::GameObject& root, engine::Renderer& target);
  // As AddTo, with the note events: a miss (or a hold let go early) dims the note and marks it dirty,
  // and gives it back kMissShowTime later; a hold's end marks it dirty and gives it back at once (a
  // dirty renderer is reset and becomes idle after the frame).
  static EasyPoolChild& AddNoteTo(engine::GameObject& root, engine::SpriteRenderer& target);

  // Every colour target takes its idle colour; no longer dirty.
  void Reset();
  void SetDirty() { dirty = true; }
  // Back to its pool (a dirty child waits until after the frame).
  void ReturnToPool();
  // Runs trigger `index` (ignored outside the list).
  void StartTrigger(int index);
  bool HasTrigger(int index) const { return index >= 0 && index < static_cast<int>(triggers.size()); }

 private:
  engine::Routine RunAgainAfter(int index, float seconds);
};

}  // namespace qylvane
