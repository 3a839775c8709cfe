/*
 * Attaches the pool part to a renderer and runs its triggers. The dirty flag carries the state
 * between them: it tells a miss's first run from its second, and makes the pool hold the renderer
 * back until Reset has restored its colours.
 */
#include "gameplay/objects/easy_pool_child.h"

#include "engine/core/game_object.h"
#include "gameplay/objects/easy_pool.h"

namespace qylvane {

EasyPoolChild& EasyPoolChild::AddTo(engine::GameObject& root, engine::Renderer& target) {
  auto& child = root.AddComponent<EasyPoolChild>();
  child.targetComponent = &target;
  // The idle colour is read here, so the sprite needs its final colour before this call.
  if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(&target))
    child.colorTargets.push_back({sprite, sprite->color()});
  return child;
}

EasyPoolChild& EasyPoolChild::AddNoteTo(engine::GameObject& root, engine::SpriteRenderer& target) {
  EasyPoolChild& child = AddTo(root, target);
  engine::Ref<EasyPoolChild> self(&child);
  child.triggers.resize(2);
  // Runs twice: at the miss it dims the note (every sprite it resets), after the offset it gives the
  // renderer back.
  child.triggers[kMissedEvent].offset = kMissShowTime;
  child.triggers[kMissedEvent].events.AddListener([self] {
    if (!self) return;
    // Already dirty means this is the delayed run. On the first run an alpha of 0.8 drops to 0.28.
    if (self->dirty) {
      self->ReturnToPool();
      return;
    }
    for (ColorTarget& colorTarget : self->colorTargets) {
      if (!colorTarget.sprite) continue;
      engine::Color c = colorTarget.sprite->color();
      c.a *= 0.35f;
      colorTarget.sprite->SetColor(c);
    }
    self->SetDirty();
  });
  child.triggers[kHoldEndedEvent].events.AddListener([self] {
    if (!self) return;
    // Marked before returning, so that the pool queues it for a reset instead of making it idle at
    // once.
    self->SetDirty();
    self->ReturnToPool();
  });
  return child;
}

void EasyPoolChild::Reset() {
  for (ColorTarget& target : colorTargets)
    if (target.sprite) target.sprite->SetColor(target.color);
  dirty = false;
}

void EasyPoolChild::ReturnToPool() { EasyPool::Current().ReturnToPool(gameObject()); }

void EasyPoolChild::StartTrigger(int index) {
  if (index < 0 || index >= static_cast<int>(triggers.size())) return;
  triggers[index].events.Invoke();
  const float offset = triggers[index].offset;
  if (offset > 0.000001f && gameObject().activeInHierarchy()) StartRoutine(RunAgainAfter(index, offset), "Trigger");
}

engine::Routine EasyPoolChild::RunAgainAfter(int index, float seconds) {
  co_await engine::WaitSeconds(seconds);
  // The list is checked again because it may have become shorter during the wait.
  if (index < static_cast<int>(triggers.size())) triggers[index].events.Invoke();
}

}  // namespace qylvane
