// A mesh effect that widens every glyph triangle by `Width` on each axis, away from the triangle's
// centre, shifting its texture coordinates to match and handing the glyph's own texture rectangle to
// the outline material in the second texture coordinate, so the material can draw an outline of
// `Color` around the glyph inside the widened quad.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/ui/mesh_effect.h"

namespace qylvane {

class OutlinePlus : public engine::MeshEffect {
 public:
  static constexpr const char* kShader = "UI/OutlinePlus";

  // Scene data; they reach the material when the effect starts.
  engine::Color Color = engine::Color::White();
  int Width = 1;

  void ModifyMesh(std::vector<engine::UIVertex>& stream) override;
  // The widening of one triangle (stream positions i, i + 1, i + 2) by width.
  static void ModifyTriangle(engine::UIVertex& a, engine::UIVertex& b, engine::UIVertex& c, int width);

 protected:
  void Start() override;
  void Update() override;

 private:
  bool ApplyProperties();

  std::shared_ptr<engine::Material> material_;
  bool applied_ = false;
};

}  // namespace qylvane
