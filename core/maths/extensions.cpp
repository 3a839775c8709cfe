/*
 * Builds a copy of a vector or colour in which each component takes the passed value when there is
 * one and keeps its old value otherwise; a passed 0 counts as a value.
 */
#include "core/maths/extensions.h"

namespace qylvane {

engine::Vector2 Extensions::With(engine::Vector2 v, Opt x, Opt y) { return {x.value_or(v.x), y.value_or(v.y)}; }

engine::Vector3 Extensions::With(engine::Vector3 v, Opt x, Opt y, Opt z) {
  return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
}

engine::Vector4 Extensions::With(engine::Vector4 v, Opt x, Opt y, Opt z, Opt w) {
  return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z), w.value_or(v.w)};
}

engine::Color Extensions::With(engine::Color c, Opt r, Opt g, Opt b, Opt a) {
  return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
}

}  // namespace qylvane
