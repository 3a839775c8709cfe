/*
 * Simulates particles on the CPU and turns them into view-space quads. Play seeds the generator
 * and resets the clock; Update then passes scaled frame time to Simulate, which ages and moves the
 * living particles before it emits new ones, so a newborn first moves in the next step. Shapes,
 * start values and noise offsets draw from one generator state, so adding, removing or reordering
 * a draw changes the particles that follow. BuildQuads only reads the result and can run for
 * several views.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// A lattice point's three noise values in -1..1, from one hash.
void LatticeValues(int x, int y, int z, float out[3]) {
  uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B185EBCA87ull ^
               static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xC2B2AE3D27D4EB4Full ^
               static_cast<uint64_t>(static_cast<uint32_t>(z)) * 0x165667B19E3779F9ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  // Each channel takes its own 21 bits of the hash: 0 maps to -1 and 2097151 to 1.
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>((h >> (i * 21)) & 0x1FFFFF) * (2.0f / 2097151.0f) - 1.0f;
}

// The slope is zero at t = 0 and t = 1, so the noise has no kink where two cells meet.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise on the unit lattice, three channels at once, smooth between lattice points.
Vector3 ValueNoise(Vector3 p) {
  // Floor, not truncation, keeps cells even across zero: -0.3 lies in cell -1 at fraction 0.7.
  const float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
  const int x = static_cast<int>(fx), y = static_cast<int>(fy), z = static_cast<int>(fz);
  const float tx = Smooth(p.x - fx), ty = Smooth(p.y - fy), tz = Smooth(p.z - fz);
  float corner[8][3];
  // The bits of i choose the corner: i = 5 is x + 1, y, z + 1. The blends below rely on this
  // order, pairing corners that differ only in x.
  for (int i = 0; i < 8; ++i) LatticeValues(x + (i & 1), y + ((i >> 1) & 1), z + ((i >> 2) & 1), corner[i]);
  float out[3];
  for (int c = 0; c < 3; ++c) {
    const float x00 = LerpUnclamped(corner[0][c], corner[1][c], tx);
    const float x10 = LerpUnclamped(corner[2][c], corner[3][c], tx);
    const float x01 = LerpUnclamped(corner[4][c], corner[5][c], tx);
    const float x11 = LerpUnclamped(corner[6][c], corner[7][c], tx);
    out[c] = LerpUnclamped(LerpUnclamped(x00, x10, ty), LerpUnclamped(x01, x11, ty), tz);
  }
  return {out[0], out[1], out[2]};
}

Vector3 TurnAboutUp(Vector3 p, float cosA, float sinA) {
  return {p.x * cosA + p.z * sinA, p.y, -p.x * sinA + p.z * cosA};
}

}  // namespace

float ParticleSystem::Random01() {
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but never reaches
  // 1.
  return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
  // The drawn seed is stored in randomSeed, so a run can be repeated by turning autoRandomSeed
  // off.
  if (autoRandomSeed) randomSeed = static_cast<uint32_t>(Runtime::Current().Get<Random>().Int(0, 0x7FFFFFFF));
  rng_ = randomSeed;
  particles_.clear();
  particles_.reserve(static_cast<size_t>(std::max(main.maxParticles, 0)));
  time_ = 0.0f;
  emitDebt_ = 0.0f;
  playing_ = true;
  emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
  // While particles are alive the system keeps playing so that they can age; Simulate ends play
  // once the last one is gone.
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Start() {
  if (main.playOnAwake && !playing_) Play();
}

void ParticleSystem::Update() {
  if (playing_) Simulate(static_cast<float>(Time::Current().deltaTime()) * main.simulationSpeed);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
  Vector3 point{};
  Vector3 direction{0, 0, 1};
  if (shape.enabled) {
    // Radii drawn so the emitter is filled evenly: thickness 0 keeps the outer surface only.
    const float inner = 1.0f - Clamp01(shape.radiusThickness);
    switch (shape.shapeType) {
      case ParticleShapeModule::Type::Sphere: {
        const float z = Random01() * 2.0f - 1.0f;
        const float a = Random01() * 2.0f * std::numbers::pi_v<float>;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = {ring * std::cos(a), ring * std::sin(a), z};
        // Volume grows with the cube of the radius, hence the cube root: with thickness 1, a draw
        // of 0.125 lands at half the radius.
        const float r = shape.radius * std::cbrt(inner * inner * inner + (1.0f - inner * inner * inner) * Random01());
        point = direction * r;
        break;
      }
      case ParticleShapeModule::Type::Circle: {
        const float a = Random01() * 2.0f * std::numbers::pi_v<float>;
        direction = {std::cos(a), std::sin(a), 0.0f};
        // Area grows with the square of the radius, hence the square root: with thickness 1, a
        // draw of 0.25 lands at half the radius.
        point = direction * (shape.radius * std::sqrt(inner * inner + (1.0f - inner * inner) * Random01()));
        break;
      }
      case ParticleShapeModule::Type::Cone: {
        const float a = Random01() * 2.0f * std::numbers::pi_v<float>;
        const float share = std::sqrt(inner * inner + (1.0f - inner * inner) * Random01());
        const Vector3 out{std::cos(a), std::sin(a), 0.0f};
        point = out * (shape.radius * share);
        // The lean grows with the distance from the axis: at angle 25, a particle born halfway out
        // leans 12.5 degrees and one at the centre flies straight along +z.
        const float lean = shape.angle * kDegrees * share;
        direction = {out.x * std::sin(lean), out.y * std::sin(lean), std::cos(lean)};
        break;
      }
      case ParticleShapeModule::Type::Box:
        point = {(Random01() - 0.5f) * shape.boxSize.x, (Random01() - 0.5f) * shape.boxSize.y,
                 (Random01() - 0.5f) * shape.boxSize.z};
        break;
    }
    point += shape.position;
  }
  Particle p;
  // Pick uses up a random number even when the range is constant, so the number of draws per
  // particle does not depend on the ranges.
  p.lifetime = std::max(Pick(main.startLifetime), 1e-4f);
  p.velocity = direction * Pick(main.startSpeed);
  p.startSize = Pick(main.startSize);
  p.rotation = Pick(main.startRotation);
  p.startColor = main.startColor;
  p.color = main.startColor;
  p.noiseOffset = Random01() * 256.0f;
  p.position = point;
  // World particles take the transform once, at birth; local ones stay untransformed until
  // BuildQuads, which is why they follow the system.
  if (main.simulationSpace == ParticleSpace::World) {
    const Transform::Matrix& m = transform().localToWorldMatrix();
    p.position = m.MultiplyPoint(point);
    p.velocity = m.MultiplyVector(p.velocity);
  }
  particles_.push_back(p);
}

Vector3 ParticleSystem::NoiseAt(const Particle& p) const {
  // The offset shifts the sample by up to 256 cells along x, so particles at the same spot drift
  // differently.
  const Vector3 at = p.position * noise.frequency + Vector3{p.noiseOffset, 0.0f, time_ * noise.scrollSpeed};
  return ValueNoise(at) * noise.strength;
}

void ParticleSystem::Simulate(float seconds) {
  // Written as a negation so that NaN is rejected along with zero and negative steps.
  if (!(seconds > 0.0f) || !playing_) return;
  const float fall = kGravity * main.gravityModifier * seconds;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is still handled in this
      // step. Removal is cheap but changes the storage order.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= fall;
    // Noise is added to this copy and not to the stored velocity, so drift does not build up from
    // step to step.
    Vector3 move = p.velocity;
    if (noise.enabled) move += NoiseAt(p);
    p.position += move * seconds;
    p.color = p.startColor;
    if (colorBySpeed.enabled) {
      const float t = InverseLerp(colorBySpeed.range.x, colorBySpeed.range.y, move.Magnitude());
      p.color = p.startColor * Color::Lerp(colorBySpeed.slow, colorBySpeed.fast, t);
    }
    ++i;
  }
  if (emitting_) {
    const float before = time_;
    time_ += seconds;
    // The bursts due in [before, time_), in the cycle's time.
    const auto bursts = [&](float from, float to) {
      for (const ParticleEmissionModule::Burst& b : emission.bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
    };
    if (emission.enabled) {
      // Carries the fraction of a particle over: at rate 10 and steps of 0.016 s, the seventh step
      // reaches 1.12, emits one and keeps 0.12. Births refused at maxParticles are still paid off,
      // not made up later.
      emitDebt_ += emission.rateOverTime * seconds;
      const int due = static_cast<int>(std::floor(emitDebt_));
      emitDebt_ -= static_cast<float>(due);
      Emit(due);
      // Stops at the cycle's end; the wrap below covers the rest. With duration 5, a 0.3 s step
      // from 4.9 checks [4.9, 5) here and then [0, 0.2).
      bursts(before, std::min(time_, main.duration));
    }
    if (time_ >= main.duration) {
      if (main.loop && main.duration > 0.0f) {
        time_ = std::fmod(time_, main.duration);
        if (emission.enabled) bursts(0.0f, time_);
      } else {
        emitting_ = false;
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::BuildQuads(const Transform::Matrix& toView, std::vector<ParticleQuad>& out) const {
  out.clear();
  const Transform::Matrix m =
      main.simulationSpace == ParticleSpace::Local ? toView * transform().localToWorldMatrix() : toView;
  // Takes only the scale from the matrix, so a rotated transform moves the quads' centres but does
  // not turn the quads themselves.
  const float scaleX = std::hypot(m.a, m.b);
  const float scaleY = std::hypot(m.c, m.d);
  const bool turned = turnAboutUp != 0.0f;
  const float cosA = std::cos(turnAboutUp * kDegrees);
  const float sinA = std::sin(turnAboutUp * kDegrees);
  for (const Particle& p : particles_) {
    // Turned before the matrix is applied, so the pivot is the origin of the simulation space.
    const Vector3 local = turned ? TurnAboutUp(p.position, cosA, sinA) : p.position;
    Vector3 c = m.MultiplyPoint(local);
    float hx = p.startSize * 0.5f * scaleX;
    float hy = p.startSize * 0.5f * scaleY;
    if (perspectiveDistance > 0.0f) {
      const float depth = perspectiveDistance + c.z;
      // Also keeps the division below away from zero.
      if (depth <= 0.01f * perspectiveDistance) continue;  // behind the eye
      // With perspectiveDistance 10, a particle at z = 10 is drawn at half size and one at z = -5
      // at double; its offset from the view's centre scales alike.
      const float s = perspectiveDistance / depth;
      c.x *= s;
      c.y *= s;
      hx *= s;
      hy *= s;
    }
    const float r = p.rotation * kDegrees;
    const float cr = std::cos(r), sr = std::sin(r);
    const auto corner = [&](float x, float y) { return Vector2{c.x + x * cr - y * sr, c.y + x * sr + y * cr}; };
    ParticleQuad q;
    q.corners[0] = corner(-hx, -hy);
    q.corners[1] = corner(hx, -hy);
    q.corners[2] = corner(hx, hy);
    q.corners[3] = corner(-hx, hy);
    q.color = p.color;
    out.push_back(q);
  }
}

}  // namespace engine
