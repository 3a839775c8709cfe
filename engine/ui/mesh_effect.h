// A component that rewrites the glyph mesh of the text on its object each time the mesh is built,
// before it is drawn. The enabled effects of an object run in the order they were added.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/glyph_mesh.h"

namespace engine {

class GameObject;

class MeshEffect : public Behaviour {
 public:
  // The vertex stream in the glyph order of GlyphMesh; an effect may move, recolour or re-map vertices
  // but keeps their number.
  virtual void ModifyMesh(std::vector<UIVertex>& stream) = 0;

  // Whether the object has an effect that is active and enabled.
  static bool AnyOn(const GameObject& object);
  // Runs every active and enabled effect of the object over the stream.
  static void ApplyAll(const GameObject& object, std::vector<UIVertex>& stream);
};

}  // namespace engine
