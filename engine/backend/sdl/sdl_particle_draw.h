// Draws a particle system for the world pass: each living particle a quad of the system's sprite (or
// a plain square without one), in its own colour times the tint.
#pragma once

#include <vector>

#include "engine/backend/sdl/sdl_draw.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"

namespace engine {

// `toView` maps world points into the camera's space, which `view` projects; `quads` is the caller's
// buffer, kept between frames.
void DrawParticles(SdlDraw& draw, const CameraProjection& view, const Transform::Matrix& toView,
                   const ParticleSystem& system, Color tint, std::vector<ParticleQuad>& quads);

}  // namespace engine
