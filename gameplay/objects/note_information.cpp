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
    if (!child) continue;
    plan.poolChild = child;
    plan.active = true;
  }
  isActive = true;
}

void NoteInformation::Disappear() {
  EasyPool& pools = EasyPool::Current();
  for (RendererPlan& plan : noteRenderers) {
    if (plan.active && plan.poolChild) pools.ReturnToPool(*plan.poolChild);
    plan.poolChild = nullptr;
    plan.active = false;
  }
  isActive = false;
}

void NoteInformation::SendRendererEvent(int eventIndex) {
  for (RendererPlan& plan : noteRenderers) {
    if (!plan.active || !plan.poolChild) continue;
    if (auto* child = plan.poolChild->GetComponent<EasyPoolChild>()) child->StartTrigger(eventIndex);
  }
}

}  // namespace qylvane
