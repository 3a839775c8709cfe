#include "ui/text/outline_plus.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/graphic.h"

namespace qylvane {

void OutlinePlus::Start() {
  material_ = std::make_shared<engine::Material>();
  material_->name = kShader;
  material_->shader = kShader;
  if (auto* graphic = GetComponent<engine::Graphic>()) graphic->SetMaterial(material_);
  applied_ = ApplyProperties();
}

void OutlinePlus::Update() {
  // The graphic or its material was not there yet: try again each frame until it is.
  if (!applied_) applied_ = ApplyProperties();
}

bool OutlinePlus::ApplyProperties() {
  auto* graphic = GetComponent<engine::Graphic>();
  if (!graphic || !graphic->material()) return false;
  graphic->material()->properties.SetColor("_OutlineColor", Color);
  graphic->material()->properties.SetInt("_OutlineWidth", Width);
  // Glyph meshes are built afresh for every drawing, so there is nothing further to mark.
  return true;
}

void OutlinePlus::ModifyMesh(std::vector<engine::UIVertex>& stream) {
  const std::size_t count = stream.size();
  for (std::size_t i = 0; i + 2 < count; i += 3) ModifyTriangle(stream[i], stream[i + 1], stream[i + 2], Width);
}

void OutlinePlus::ModifyTriangle(engine::UIVertex& a, engine::UIVertex& b, engine::UIVertex& c, int width) {
  engine::UIVertex* v[3] = {&a, &b, &c};
  const engine::Vector3 p0 = a.position, p1 = b.position, p2 = c.position;
  const engine::Vector2 u0 = a.uv0, u1 = b.uv0, u2 = c.uv0;
  const float centreX = (std::min({p0.x, p1.x, p2.x}) + std::max({p0.x, p1.x, p2.x})) * 0.5f;
  const float centreY = (std::min({p0.y, p1.y, p2.y}) + std::max({p0.y, p1.y, p2.y})) * 0.5f;
  const engine::Vector3 triX = p1 - p0;
  const engine::Vector3 triY = p2 - p1;
  const engine::Vector2 uvX = u1 - u0;
  const engine::Vector2 uvY = u2 - u1;
  const engine::Vector4 uvOrigin{std::min({u0.x, u1.x, u2.x}), std::min({u0.y, u1.y, u2.y}),
                                 std::max({u0.x, u1.x, u2.x}), std::max({u0.y, u1.y, u2.y})};
  // A triangle collapsed along an edge gives no texture step per unit along it; that term is left out.
  const float lenX = std::sqrt(triX.x * triX.x + triX.y * triX.y + triX.z * triX.z);
  const float lenY = std::sqrt(triY.x * triY.x + triY.y * triY.y + triY.z * triY.z);
  const float w = static_cast<float>(width);
  for (engine::UIVertex* vertex : v) {
    const float dx = vertex->position.x > centreX ? w : -w;
    const float dy = vertex->position.y > centreY ? w : -w;
    vertex->position.x += dx;
    vertex->position.y += dy;
    engine::Vector2 shift{};
    if (lenX > 0.0f) shift += uvX / lenX * dx * (triX.x > 0.0f ? 1.0f : -1.0f);
    if (lenY > 0.0f) shift += uvY / lenY * dy * (triY.y > 0.0f ? 1.0f : -1.0f);
    vertex->uv0 += shift;
    vertex->uv1 = uvOrigin;
  }
}

}  // namespace qylvane
