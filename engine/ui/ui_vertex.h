// One vertex of a UI graphic's generated mesh, as mesh effects see and rewrite it.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct UIVertex {
  Vector3 position;  // in the graphic's rectangle space
  Color color;
  Vector2 uv0;  // for a glyph, its cell: 0..1 with v up
  Vector4 uv1;  // free for effects (zero as generated)
};

}  // namespace engine
