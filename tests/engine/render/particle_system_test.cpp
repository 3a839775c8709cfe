/*
 * Runs particle systems in a test world with a fixed frame time and checks the particles they hold
 * and the quads built from them. A test sets up the modules, calls Play, then either steps the
 * world so that emission runs or switches emission off and calls Emit for an exact number. Shape,
 * speed and size settings take effect when a particle is born, so tests that change them clear the
 * system and emit again. BuildQuads then turns the living particles into flat corners to draw.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  // Each call adds a new object to the same world. Playing on awake is off, so nothing runs until
  // the test has set the system up and calls Play, and the fixed seed makes each run repeatable.
  ParticleSystem& System(uint32_t seed = 7) {
    ParticleSystem& s = world.Create("particles").AddComponent<ParticleSystem>();
    s.main.playOnAwake = false;
    s.autoRandomSeed = false;
    s.randomSeed = seed;
    return s;
  }
  // 1/64 has an exact binary form, so 64 frames add up to exactly one second and counts can be
  // compared without a tolerance.
  testing::TestWorld world{1.0 / 64};
};

TEST_F(ParticleSystemTest, TheSameSeedAndFrameTimesGiveTheSameParticlesAndAnotherSeedOthers) {
  const auto configure = [](ParticleSystem& s) {
    s.main.startSpeed = {1, 3};
    s.main.startSize = {0.5f, 1.5f};
    s.main.startLifetime = {1, 2};
    s.main.gravityModifier = 0.1f;
    s.emission.rateOverTime = 100;
    s.shape.shapeType = ParticleShapeModule::Type::Sphere;
    s.noise.enabled = true;
    s.colorBySpeed.enabled = true;
    s.colorBySpeed.fast = {1, 0, 0, 1};
    s.colorBySpeed.range = {0, 3};
  };
  ParticleSystem& a = System(42);
  ParticleSystem& b = System(42);
  ParticleSystem& c = System(43);
  for (ParticleSystem* s : {&a, &b, &c}) {
    configure(*s);
    s->Play();
  }
  // 100 frames are about 1.56 s, so about 156 particles are emitted. No lifetime is shorter than 1
  // s, so those born in the last second are still alive.
  world.StepFrames(100);
  ASSERT_GT(a.particleCount(), 100);
  ASSERT_EQ(a.particleCount(), b.particleCount());
  bool anyDifferent = false;
  for (int i = 0; i < a.particleCount(); ++i) {
    const Particle& p = a.particles()[static_cast<size_t>(i)];
    const Particle& q = b.particles()[static_cast<size_t>(i)];
    EXPECT_EQ(p.position, q.position) << i;
    EXPECT_EQ(p.velocity, q.velocity) << i;
    EXPECT_EQ(p.startSize, q.startSize) << i;
    EXPECT_EQ(p.color, q.color) << i;
    // Random lifetimes can leave the third system with fewer particles, so the index is checked
    // first. One differing position is enough.
    if (i < c.particleCount() && !(c.particles()[static_cast<size_t>(i)].position == p.position)) anyDifferent = true;
  }
  EXPECT_TRUE(anyDifferent) << "another seed, other particles";

  // Playing again from the seed repeats the run exactly.
  const std::vector<Particle> before = a.particles();
  // Play empties the live list, which is why the particles were copied first.
  a.Play();
  EXPECT_EQ(a.particleCount(), 0) << "a new play starts empty";
  world.StepFrames(100);
  ASSERT_EQ(a.particleCount(), static_cast<int>(before.size()));
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(a.particles()[i].position, before[i].position) << i;
}

TEST_F(ParticleSystemTest, EmissionFollowsTheRateAndBurstsWithinLifetimeAndTheCap) {
  struct Case {
    float rate;
    float lifetime;
    int maxParticles;
    std::vector<ParticleEmissionModule::Burst> bursts;
    int afterOneSecond;  // 64 frames of 1/64 s
  };
  // In the last case the rate is 0 and the two bursts alone give 5 + 3 = 8.
  const Case cases[] = {
      {10, 5, 1000, {}, 10},
      {64, 0.5f, 1000, {}, 32},  // each lives half a second: half a second's worth alive
      {64, 5, 20, {}, 20},       // the cap
      {0, 5, 1000, {{0, 5}, {0.5f, 3}}, 8},
  };
  for (const Case& c : cases) {
    ParticleSystem& s = System();
    s.emission.rateOverTime = c.rate;
    s.emission.bursts = c.bursts;
    s.main.startLifetime = c.lifetime;
    s.main.maxParticles = c.maxParticles;
    // Longer than the second that is simulated, so the system doesn't loop round and fire its
    // bursts again.
    s.main.duration = 2;
    s.Play();
    world.StepFrames(64);
    EXPECT_EQ(s.particleCount(), c.afterOneSecond) << "rate " << c.rate << ", lifetime " << c.lifetime;
    // The system stays in the shared world, so it is switched off before the next case adds
    // another.
    s.SetEnabled(false);
  }
}

TEST_F(ParticleSystemTest, ASystemThatDoesNotLoopStopsEmittingAfterItsDurationAndEndsWhenItsParticlesDie) {
  ParticleSystem& s = System();
  s.main.loop = false;
  s.main.duration = 0.5f;
  s.main.startLifetime = 0.25f;
  s.emission.rateOverTime = 64;
  s.Play();
  // 32 frames are 0.5 s, the whole duration: emission has ended, but particles still live, so the
  // system counts as playing.
  world.StepFrames(32);
  EXPECT_FALSE(s.isEmitting());
  EXPECT_TRUE(s.isPlaying());
  const int alive = s.particleCount();
  // 17 frames are about 0.266 s, just over the 0.25 s lifetime, so even the last particle born is
  // dead.
  world.StepFrames(17);
  EXPECT_GT(alive, 0);
  EXPECT_EQ(s.particleCount(), 0);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimTheNewParticles) {
  ParticleSystem& s = System();
  // With emission off, Emit is the one source of particles.
  s.emission.enabled = false;
  s.main.startSpeed = 2;
  s.shape.radius = 3;
  s.Play();
  // Clears first, so that check sees only particles of the new shape. No frame is stepped, so the
  // positions are those at birth. Thickness 0 places particles on the surface alone, and 1 lets
  // them fill the shape.
  const auto each = [&](ParticleShapeModule::Type type, float thickness, auto check) {
    s.Clear();
    s.shape.shapeType = type;
    s.shape.radiusThickness = thickness;
    s.Emit(200);
    for (const Particle& p : s.particles()) check(p);
  };
  each(ParticleShapeModule::Type::Sphere, 0, [](const Particle& p) {
    EXPECT_NEAR(p.position.Magnitude(), 3, 1e-4f) << "on the surface";
    // The position divided by the radius 3 is the outward unit vector. Its dot product with the
    // velocity equals the full speed 2 only if the particle flies straight out.
    EXPECT_NEAR(Vector3::Dot(p.velocity, p.position) / 3, 2, 1e-4f) << "flying outwards";
  });
  each(ParticleShapeModule::Type::Circle, 1, [](const Particle& p) {
    EXPECT_EQ(p.position.z, 0);
    EXPECT_LE(Vector2(p.position.x, p.position.y).Magnitude(), 3.0001f);
    EXPECT_NEAR(p.velocity.Magnitude(), 2, 1e-4f);
    EXPECT_EQ(p.velocity.z, 0);
  });
  s.shape.angle = 0;
  each(ParticleShapeModule::Type::Cone, 1, [](const Particle& p) {
    EXPECT_EQ(p.position.z, 0);
    EXPECT_NEAR(p.velocity.z, 2, 1e-5f) << "a straight cone flies along its axis";
  });
  s.shape.position = {0, 0, -10};
  // The size is the full extent, so x stays within 1 and y within 2 of the centre. With no depth,
  // z is exactly the emitter's -10.
  s.shape.boxSize = {2, 4, 0};
  each(ParticleShapeModule::Type::Box, 1, [](const Particle& p) {
    EXPECT_LE(std::fabs(p.position.x), 1.0f);
    EXPECT_LE(std::fabs(p.position.y), 2.0f);
    EXPECT_EQ(p.position.z, -10) << "moved with the emitter";
  });
}

TEST_F(ParticleSystemTest, SpeedColoursGravityPullsAndNoiseDriftsWithinItsStrength) {
  ParticleSystem& s = System();
  s.emission.enabled = false;
  s.shape.shapeType = ParticleShapeModule::Type::Cone;
  // Radius and angle 0 start each particle at the origin and send it along z, so any movement in x
  // or y comes from gravity or noise.
  s.shape.radius = 0;
  s.shape.angle = 0;
  s.main.startSpeed = 2;
  s.main.startColor = {1, 1, 1, 0.5f};
  s.colorBySpeed.enabled = true;
  s.colorBySpeed.slow = {0, 0, 1, 1};
  s.colorBySpeed.fast = {1, 0, 0, 1};
  s.colorBySpeed.range = {0, 4};
  s.Play();
  s.Emit(1);
  world.Step();
  // Refers into the system's own list, so it must not be used after the Clear below.
  const Particle& p = s.particles()[0];
  EXPECT_EQ(p.color, (Color{0.5f, 0, 0.5f, 0.5f})) << "speed 2 of 0..4: half way, times the start colour";

  s.Clear();
  s.colorBySpeed.enabled = false;
  s.main.gravityModifier = 2;
  s.Emit(1);
  world.StepFrames(32);
  // 2 * 9.81 * 0.5 s = 9.81 downwards, from a start of 0 in y.
  EXPECT_NEAR(s.particles()[0].velocity.y, -9.81f, 1e-3f) << "two g for half a second";

  s.Clear();
  s.main.gravityModifier = 0;
  s.noise.enabled = true;
  s.noise.strength = 0.5f;
  s.Emit(50);
  world.StepFrames(64);
  for (const Particle& q : s.particles()) {
    EXPECT_LE(std::fabs(q.position.x), 0.5f + 1e-4f);
    // Speed 2 for one second carries a particle to z = 2, and what remains is the drift, which may
    // not exceed the strength.
    EXPECT_LE(std::fabs(q.position.z - 2), 0.5f + 1e-4f);
    EXPECT_NE(q.position.x, 0.0f) << "each drifts";
  }
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheSystemAndWorldParticlesStayBehind) {
  ParticleSystem& local = System();
  ParticleSystem& left = System();
  left.main.simulationSpace = ParticleSpace::World;
  std::vector<ParticleQuad> quads;
  for (ParticleSystem* s : {&local, &left}) {
    s->emission.enabled = false;
    s->main.startSpeed = 0;
    s->main.startSize = 2;
    s->shape.radius = 0;
    s->Play();
    s->Emit(1);
    // The system moves after the particle is born, which is what tells the two spaces apart.
    s->transform().SetPosition({10, 0, 0});
  }
  local.BuildQuads({}, quads);
  ASSERT_EQ(quads.size(), 1u);
  // Corner 0 is the lower left and corner 2 the upper right. Size 2 reaches 1 to each side of the
  // centre (10, 0).
  EXPECT_EQ(quads[0].corners[0], (Vector2{9, -1}));
  EXPECT_EQ(quads[0].corners[2], (Vector2{11, 1}));
  // BuildQuads replaces what the list held, so quads[0] now belongs to the second system.
  left.BuildQuads({}, quads);
  EXPECT_EQ(quads[0].corners[0], (Vector2{-1, -1})) << "born at the old place, it stays there";
}

TEST_F(ParticleSystemTest, QuadsTurnAboutUpAndShrinkWithDepthUnderPerspective) {
  ParticleSystem& s = System();
  s.emission.enabled = false;
  s.main.startSpeed = 0;
  s.main.startSize = 2;
  s.shape.shapeType = ParticleShapeModule::Type::Box;
  s.shape.boxSize = {0, 0, 0};
  s.shape.position = {4, 2, 0};
  s.Play();
  s.Emit(1);
  std::vector<ParticleQuad> quads;
  s.turnAboutUp = 90;  // x goes into depth
  s.BuildQuads({}, quads);
  ASSERT_EQ(quads.size(), 1u);
  // The offset of 4 in x has become depth, which leaves the centre at (0, 2). The quad itself
  // still faces the viewer at full size, so its lower left is (-1, 1).
  EXPECT_NEAR(quads[0].corners[0].x, -1, 1e-5f);
  EXPECT_NEAR(quads[0].corners[0].y, 1, 1e-5f);

  s.turnAboutUp = 0;
  s.shape.position = {4, 2, 10};
  s.Clear();
  s.Emit(1);
  // The eye is 10 in front of the system and the particle 10 behind it, so the scale is 10 / 20.
  // The centre (4, 2) moves to (2, 1) and the half size 1 becomes 0.5, which puts the corners at
  // (1.5, 0.5) and (2.5, 1.5).
  s.perspectiveDistance = 10;  // twice the eye's distance: half the size, half as far out
  s.BuildQuads({}, quads);
  EXPECT_NEAR(quads[0].corners[0].x, 1.5f, 1e-5f);
  EXPECT_NEAR(quads[0].corners[2].y, 1.5f, 1e-5f);
  // The eye is at z = -10, so this particle lies 10 behind it.
  s.shape.position = {0, 0, -20};
  s.Clear();
  s.Emit(1);
  s.BuildQuads({}, quads);
  EXPECT_TRUE(quads.empty()) << "behind the eye, not drawn";
}

}  // namespace
}  // namespace engine
