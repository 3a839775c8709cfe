/*
 * Passes one vertex stream through an object's enabled mesh effects in turn, each working on what
 * the earlier ones left, or just tells whether one exists.
 */
#include "engine/ui/mesh_effect.h"

#include "engine/core/game_object.h"

namespace engine {

bool MeshEffect::AnyOn(const GameObject& object) {
  for (const MeshEffect* effect : object.GetComponents<MeshEffect>())
    if (effect->isActiveAndEnabled()) return true;
  return false;
}

void MeshEffect::ApplyAll(const GameObject& object, std::vector<UIVertex>& stream) {
  for (MeshEffect* effect : object.GetComponents<MeshEffect>())
    if (effect->isActiveAndEnabled()) effect->ModifyMesh(stream);
}

}  // namespace engine
