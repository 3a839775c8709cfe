/*
 * Lends a judge ring to a line and keeps its colour in a plan, so a colour set while no ring is
 * held is applied by the next `Appear`. `ringActive` tells the line control whether that
 * succeeded.
 */
#include "gameplay/objects/lines_group_information.h"

#include "engine/render/sprite_renderer.h"
#include "gameplay/objects/easy_pool.h"

namespace qylvane {

namespace {

engine::SpriteRenderer* Ring(const RendererPlan& plan) {
  if (!plan.active || !plan.poolChild) return nullptr;
  return plan.poolChild->GetComponent<engine::SpriteRenderer>();
}

}  // namespace

void LinesGroupInformation::SetColor(engine::Color color) {
  _startColorPlan = color;
  if (auto* ring = Ring(ringRendererPlan)) ring->SetColor(color);
}

void LinesGroupInformation::Appear() {
  if (!ringRendererPlan.active || !ringRendererPlan.poolChild) {
    // The planned parent comes first, then the ring's transform, then this object itself.
    engine::GameObject* parent = ringRendererPlan.poolChildTransformPlan ? ringRendererPlan.poolChildTransformPlan.Get()
                                 : judgeRingTransform                    ? &judgeRingTransform->gameObject()
                                                                         : &gameObject();
    engine::GameObject* child = EasyPool::Current().GetItem(ringRendererPlan.pool, parent);
    // Leaves before `ringActive` is set, so the caller can see that no ring was borrowed.
    if (!child) return;
    ringRendererPlan.poolChild = child;
    ringRendererPlan.active = true;
  }
  ringActive = true;
  if (auto* ring = Ring(ringRendererPlan)) ring->SetColor(_startColorPlan);
}

void LinesGroupInformation::Disappear() {
  if (ringRendererPlan.active && ringRendererPlan.poolChild)
    EasyPool::Current().ReturnToPool(*ringRendererPlan.poolChild);
  ringRendererPlan.poolChild = nullptr;
  ringRendererPlan.active = false;
  ringActive = false;
}

}  // namespace qylvane
