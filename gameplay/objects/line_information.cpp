/*
 * Keeps a segment's colours and points as a plan that outlasts the borrowed renderer. The setters
 * store first and pass the value on only while a renderer is held; `Appear` then replays the plan
 * on the renderer it borrows. A renderer counts as held only when `active` and `poolChild` are
 * both set.
 */
#include "gameplay/objects/line_information.h"

#include <algorithm>

#include "engine/render/line_renderer.h"
#include "gameplay/objects/easy_pool.h"

namespace qylvane {

engine::LineRenderer* LineInformation::Renderer() const {
  if (!lineRendererPlan.active || !lineRendererPlan.poolChild) return nullptr;
  engine::GameObject* owner = lineRendererPlan.poolChild.Get();
  // Looks the component up again when the borrowed object has changed or the cached reference is
  // empty.
  if (rendererOwner_.Get() != owner || !renderer_) {
    rendererOwner_ = owner;
    renderer_ = owner->GetComponent<engine::LineRenderer>();
  }
  return renderer_.Get();
}

void LineInformation::SetStartColor(engine::Color color) {
  _startColorPlan = color;
  if (auto* line = Renderer()) line->SetStartColor(color);
}

void LineInformation::SetEndColor(engine::Color color) {
  _endColorPlan = color;
  if (auto* line = Renderer()) line->SetEndColor(color);
}

void LineInformation::SetPositions(std::span<const engine::Vector3> positions) {
  SetPositions(positions, static_cast<int>(positions.size()));
}

void LineInformation::SetPositions(std::span<const engine::Vector3> positions, int count) {
  // A count of 150 for 101 points becomes 101, and a negative one becomes 0.
  count = std::clamp(count, 0, static_cast<int>(positions.size()));
  // Reuses the plan's storage: crossing segments are redrawn every frame.
  _positionsPlan.assign(positions.begin(), positions.begin() + count);
  _positionCountPlan = count;
  if (auto* line = Renderer()) line->SetPositions(_positionsPlan);
}

void LineInformation::Appear() {
  if (!lineRendererPlan.active || !lineRendererPlan.poolChild) {
    engine::GameObject* parent =
        lineRendererPlan.poolChildTransformPlan ? lineRendererPlan.poolChildTransformPlan.Get() : &gameObject();
    engine::GameObject* child = EasyPool::Current().GetItem(lineRendererPlan.pool, parent);
    // Without an object from the pool nothing is marked as held, and the plan stays stored.
    if (!child) return;
    lineRendererPlan.poolChild = child;
    lineRendererPlan.active = true;
  }
  if (auto* line = Renderer()) {
    line->SetPositions(std::span<const engine::Vector3>(_positionsPlan.data(),
                                                        std::min<size_t>(_positionsPlan.size(), _positionCountPlan)));
    line->SetStartColor(_startColorPlan);
    line->SetEndColor(_endColorPlan);
  }
}

void LineInformation::Disappear() {
  if (lineRendererPlan.active && lineRendererPlan.poolChild)
    EasyPool::Current().ReturnToPool(*lineRendererPlan.poolChild);
  // Cleared after the return, so a second call has nothing left to give back.
  lineRendererPlan.poolChild = nullptr;
  lineRendererPlan.active = false;
}

}  // namespace qylvane
