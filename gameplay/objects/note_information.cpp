/*
 * Lends pooled renderers to a note and takes them back, with each plan recording its own loan. A
 * renderer's events can return it to the pool without the plan being told, so both ways of giving
 * back ask LentChild first, which checks the parent.
 */
#include "gameplay/objects/note_information.h"

#include "gameplay/objects/easy_pool.h"
#include "gameplay/objects/easy_pool_child.h"

namespace qylvane {

void NoteInformation::Appear() {
  EasyPool& pools = EasyPool::Current();
  for (RendererPlan& plan : noteRenderers) {
    if (plan.active && plan.poolChild) continue;
    engine::GameObject* parent = plan.poolChildTransformPlan ? plan.poolChildTransformPlan.Get() : &gameObject();
    engine::GameObject* child = pools.GetItem(plan.pool, parent);
    // When the pool yields null the plan stays inactive, so a later call tries it again.
    if (!child) continue;
    plan.poolChild = child;
    plan.active = true;
  }
  isActive = true;
}

void NoteInformation::Disappear() {
  EasyPool& pools = EasyPool::Current();
  for (RendererPlan& plan : noteRenderers) {
    // A renderer no longer under this plan's parent is merely forgotten, since another object may
    // hold it.
    if (engine::GameObject* child = plan.LentChild(gameObject())) pools.ReturnToPool(*child);
    plan.poolChild = nullptr;
    plan.active = false;
  }
  isActive = false;
}

void NoteInformation::SendRendererEvent(int eventIndex) {
  for (RendererPlan& plan : noteRenderers) {
    engine::GameObject* lent = plan.LentChild(gameObject());
    if (!lent) continue;
    auto* child = lent->GetComponent<EasyPoolChild>();
    // The events give the renderer back when they end; a renderer without them goes back at once.
    if (child && child->HasTrigger(eventIndex))
      child->StartTrigger(eventIndex);
    else
      EasyPool::Current().ReturnToPool(*lent);
  }
}

}  // namespace qylvane
