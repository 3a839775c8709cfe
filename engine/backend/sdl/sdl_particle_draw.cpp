/*
 * Has the particle system build its quads into the caller's buffer, then draws them in that order,
 * multiplying each quad's colour by the tint.
 */
#include "engine/backend/sdl/sdl_particle_draw.h"

#include <array>

namespace engine {

void DrawParticles(SdlDraw& draw, const CameraProjection& view, const Transform::Matrix& toView,
                   const ParticleSystem& system, Color tint, std::vector<ParticleQuad>& quads) {
  system.BuildQuads(toView, quads);
  for (const ParticleQuad& q : quads) {
    const std::array<Vector2, 4> corners{q.corners[0], q.corners[1], q.corners[2], q.corners[3]};
    draw.DrawQuad(view, corners, system.sprite(), q.color * tint);
  }
}

}  // namespace engine
