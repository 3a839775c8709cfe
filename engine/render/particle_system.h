// A particle system: particles born from an emitter shape at a rate (and in bursts), flying with
// their start speed under gravity and a smooth noise, coloured by their speed, and dying after their
// lifetime; drawn by the world pass as sprite quads (their colour times the material's colour), in
// the order they live in. The modules are plain fields a scene or builder sets: `main`, `emission`,
// `shape`, `colorBySpeed`, `noise`.
//
// Reproducible: with autoRandomSeed off, the same seed and the same frame times give the same
// particles, frame for frame. Steady play allocates nothing: room for maxParticles is made when the
// system plays.
//
// Space: particles live in the system's local space (they move with its transform) or in world space
// (left behind where they were born). Positions are 3D: x and y are drawn through the transform, z is
// depth, flattened unless perspectiveDistance is set, when nearer particles are drawn larger and
// further from the view's centre. The whole field can be turned about the up (y) axis before it is
// drawn (turnAboutUp), which a flat transform cannot express.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

// A value drawn uniformly from [min, max] for each particle; a constant when both are equal.
struct ParticleRange {
  float min = 0.0f;
  float max = 0.0f;
  constexpr ParticleRange() = default;
  constexpr ParticleRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads as a number
  constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleSpace { Local, World };

struct ParticleMainModule {
  float duration = 5.0f;
  bool loop = true;
  ParticleRange startLifetime{5.0f};
  ParticleRange startSpeed{5.0f};
  ParticleRange startSize{1.0f};
  // Degrees about the view axis.
  ParticleRange startRotation{0.0f};
  Color startColor = Color::White();
  // Times the downward 9.81 units per second squared.
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  ParticleSpace simulationSpace = ParticleSpace::Local;
  float simulationSpeed = 1.0f;
  bool playOnAwake = true;
};

struct ParticleEmissionModule {
  struct Burst {
    float time = 0.0f;
    int count = 0;
  };
  bool enabled = true;
  // Particles per second.
  float rateOverTime = 10.0f;
  // Each fires once a cycle when the system's time passes it.
  std::vector<Burst> bursts;
};

struct ParticleShapeModule {
  enum class Type {
    Sphere,  // anywhere in a ball, flying outwards
    Circle,  // in a disc of the x-y plane, flying outwards in it
    Cone,    // from a disc of the x-y plane, flying along +z spread by `angle`
    Box,     // anywhere in `boxSize`, flying along +z
  };
  bool enabled = true;
  Type shapeType = Type::Cone;
  float radius = 1.0f;
  // Degrees a cone's edge leans out from its axis.
  float angle = 25.0f;
  // 1 fills the shape; 0 emits from its outer surface only.
  float radiusThickness = 1.0f;
  Vector3 boxSize{1.0f, 1.0f, 1.0f};
  // Moves the emitter within the system's space.
  Vector3 position{};
};

// The particle's colour is multiplied by a blend from `slow` to `fast` as its speed goes from
// range.min to range.max.
struct ParticleColorBySpeedModule {
  bool enabled = false;
  Color slow = Color::White();
  Color fast = Color::White();
  Vector2 range{0.0f, 1.0f};
};

// A smooth random drift added to each particle's velocity: `strength` units per second at most per
// axis, changing over `frequency` cycles per unit of space, the field scrolling by scrollSpeed per
// second.
struct ParticleNoiseModule {
  bool enabled = false;
  float strength = 1.0f;
  float frequency = 0.5f;
  float scrollSpeed = 0.0f;
};

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float startSize = 1.0f;
  float rotation = 0.0f;
  Color startColor = Color::White();
  Color color = Color::White();
  float age = 0.0f;
  float lifetime = 1.0f;
  // Each particle's own place in the noise field.
  float noiseOffset = 0.0f;
};

// One particle as drawn: its corners in the camera's space (bottom-left, bottom-right, top-right,
// top-left) and its colour (the material's not yet applied).
struct ParticleQuad {
  Vector2 corners[4];
  Color color;
};

class ParticleSystem : public Renderer {
 public:
  ParticleMainModule main;
  ParticleEmissionModule emission;
  ParticleShapeModule shape;
  ParticleColorBySpeedModule colorBySpeed;
  ParticleNoiseModule noise;

  // The picture every particle shows; none draws plain squares of the particle colour.
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

  // Drawn as seen from this far in front of the camera (0: flat, depth only orders).
  float perspectiveDistance = 0.0f;
  // Degrees the field is turned about the up axis as it is drawn.
  float turnAboutUp = 0.0f;

  // With autoRandomSeed (the default) every Play takes a fresh seed from the engine's Random;
  // otherwise each Play starts from randomSeed.
  bool autoRandomSeed = true;
  uint32_t randomSeed = 0;

  // Starts (or restarts, clearing the particles) emission at time 0.
  void Play();
  // Stops emitting; the particles alive die out as they would, unless cleared.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `count` particles at once (within maxParticles).
  void Emit(int count);
  // Advances by `seconds` as frames do (used by Update with the frame's time).
  void Simulate(float seconds);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // The living particles as quads in the space of `toView` (world to the camera's space), into `out`
  // (cleared first; its room is kept between calls).
  void BuildQuads(const Transform::Matrix& toView, std::vector<ParticleQuad>& out) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  // Splitmix64: small, fast and the same everywhere.
  float Random01();
  float Pick(const ParticleRange& range) { return range.min + (range.max - range.min) * Random01(); }
  void EmitOne();
  Vector3 NoiseAt(const Particle& p) const;

  std::shared_ptr<const Sprite> sprite_;
  std::vector<Particle> particles_;
  uint64_t rng_ = 0;
  float time_ = 0.0f;
  float emitDebt_ = 0.0f;
  bool playing_ = false;
  bool emitting_ = false;
};

}  // namespace engine
