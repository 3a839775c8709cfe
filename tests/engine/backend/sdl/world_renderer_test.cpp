/*
 * Draws small worlds with WorldRenderer into a 64 x 128 software surface and reads single pixels
 * back. The fixture sets up the target, the pass and a main camera on a black background; a test
 * adds sprites, lines or masks, calls Draw and compares colours at places worked out from 16
 * pixels per unit. World y counts up and pixel rows count down, so world (x, y) is column 32 + 16x
 * and row 64 - 16y. The last test counts heap allocations, with SDL's own kept out of the count.
 */
#include "engine/backend/sdl/world_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/software_render_target.h"
#include "engine/testing/test_world.h"
#include "tests/engine/core/heap_allocation_count.h"

namespace engine {
namespace {

// While it exists, what SDL allocates for itself (its software renderer's scratch) is not counted:
// only the engine's own allocations are.
class SdlMemoryUncounted {
 public:
  // The originals must be saved before the wrappers go in, since the wrappers call them. Objects
  // of this class must not overlap: a second would save the wrappers as the originals, and they
  // would then call themselves without end.
  SdlMemoryUncounted() {
    SDL_GetMemoryFunctions(&Original().malloc, &Original().calloc, &Original().realloc, &Original().free);
    // The wrappers hand out blocks from the original allocator, so the original free fits them,
    // also after this object is gone.
    SDL_SetMemoryFunctions(&Malloc, &Calloc, &Realloc, Original().free);
  }
  ~SdlMemoryUncounted() {
    SDL_SetMemoryFunctions(Original().malloc, Original().calloc, Original().realloc, Original().free);
  }
  // A copy's destructor would put the original functions back while the first object still counts
  // on the wrappers.
  SdlMemoryUncounted(const SdlMemoryUncounted&) = delete;
  SdlMemoryUncounted& operator=(const SdlMemoryUncounted&) = delete;

 private:
  struct Functions {
    SDL_malloc_func malloc = nullptr;
    SDL_calloc_func calloc = nullptr;
    SDL_realloc_func realloc = nullptr;
    SDL_free_func free = nullptr;
  };
  // SDL's memory callbacks take no user pointer, so the saved functions have to be reachable from
  // static code.
  static Functions& Original() {
    static Functions functions;
    return functions;
  }
  static void* SDLCALL Malloc(size_t size) {
    // The guard lasts until the return, so it covers the original call and nothing after it.
    testing::HeapAllocationCount::Uncounted uncounted;
    return Original().malloc(size);
  }
  static void* SDLCALL Calloc(size_t count, size_t size) {
    testing::HeapAllocationCount::Uncounted uncounted;
    return Original().calloc(count, size);
  }
  static void* SDLCALL Realloc(void* block, size_t size) {
    testing::HeapAllocationCount::Uncounted uncounted;
    return Original().realloc(block, size);
  }
};

constexpr int kWidth = 64;
constexpr int kHeight = 128;

// One world unit square; `texels` across. The software renderer rounds the texture coordinates of
// drawn vertices to whole texels, so a sprite cut into pieces wants a fine texture.
std::shared_ptr<const Sprite> SolidSprite(Color32 left, Color32 right, int texels = 4) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "solid";
  sprite->width = texels;
  sprite->height = texels;
  // With as many pixels per unit as texels, the sprite stays one unit wide whatever its
  // resolution.
  sprite->pixelsPerUnit = static_cast<float>(texels);
  for (int y = 0; y < texels; ++y)
    for (int x = 0; x < texels; ++x) {
      // The left half takes one colour and the right half the other, which makes mirroring and
      // sideways motion visible.
      Color32 c = x < texels / 2 ? left : right;
      sprite->pixels.insert(sprite->pixels.end(), {c.r, c.g, c.b, c.a});
    }
  return sprite;
}

// A camera of half-height 4 over a 64x128 software target: 16 pixels per unit, world (0, 0) at the
// target's centre.
class WorldRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target_.ok()) << target_.error();
    surface_ = target_.surface();
    sdl_ = target_.renderer();
    renderer_ = std::make_unique<WorldRenderer>(sdl_);
    camera_ = &world_.Create("camera").AddComponent<Camera>();
    // The camera looks along growing z from -10, so a smaller z among the objects is nearer.
    camera_->transform().SetLocalPosition({0, 0, -10});
    camera_->SetOrthographicSize(4);
    camera_->SetBackgroundColor({0, 0, 0, 1});
  }
  // The pass goes first, while the target and its SDL renderer still exist.
  void TearDown() override { renderer_.reset(); }

  // Target pixel with y counted from the top, as SDL stores rows.
  Color32 Pixel(int x, int y) const {
    // Rows are pitch bytes apart, which may be more than width x 4. The four bytes are read in the
    // order red, green, blue, alpha.
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  SpriteRenderer& AddSprite(const char* name, Vector3 at, Color32 left, Color32 right, int texels = 4) {
    GameObject& o = world_.Create(name);
    o.transform().SetLocalPosition(at);
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.SetSprite(SolidSprite(left, right, texels));
    return sprite;
  }

  testing::TestWorld world_;
  testing::SoftwareRenderTarget target_{kWidth, kHeight, testing::SoftwareRenderTarget::Mode::Surface};
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<WorldRenderer> renderer_;
  Camera* camera_ = nullptr;
};

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

TEST_F(WorldRendererTest, ASpriteAndALineLandWhereTheCameraPutsThem) {
  AddSprite("sprite", {1, 2, 0}, kRed, kRed);
  auto& line = world_.Create("line").AddComponent<LineRenderer>();
  std::vector<Vector3> points{{-1, -2, 0}, {1, -2, 0}};
  line.SetPositions(points);
  line.SetWidth(0.5f);
  line.SetStartColor(kGreen.ToColor());
  line.SetEndColor(kGreen.ToColor());
  renderer_->Draw();

  EXPECT_EQ(camera_->pixelWidth(), kWidth);
  // The sprite's centre: world (1, 2) -> screen (48, 96) from the bottom -> row 32 from the top.
  Vector3 centre = camera_->WorldToScreenPoint({1, 2, 0});
  EXPECT_EQ(centre.x, 48);
  EXPECT_EQ(centre.y, 96);
  EXPECT_EQ(Pixel(48, 32), kRed);
  // The sprite covers columns 40 to 56 and rows 24 to 40; this probe and the next lie just inside
  // opposite corners.
  EXPECT_EQ(Pixel(41, 25), kRed);
  EXPECT_EQ(Pixel(54, 38), kRed);
  EXPECT_EQ(Pixel(38, 32), kBlack) << "left of the sprite's 16-pixel square";
  EXPECT_EQ(Pixel(48, 42), kBlack) << "below it";
  // The line: world y -2 -> row 96, x from 16 to 48, 8 pixels thick.
  EXPECT_EQ(Pixel(32, 96), kGreen);
  // Half a unit of width is 8 pixels, so the line fills rows 92 to 100: row 94 is in it and row
  // 104 is not.
  EXPECT_EQ(Pixel(20, 94), kGreen);
  EXPECT_EQ(Pixel(32, 104), kBlack);
  EXPECT_EQ(Pixel(10, 96), kBlack);
}

TEST_F(WorldRendererTest, HigherSortingOrdersAndNearerObjectsDrawOnTop) {
  SpriteRenderer& low = AddSprite("low", {0, 0, 0}, kRed, kRed);
  // Farther away than low, so it can win only through its sorting order.
  SpriteRenderer& high = AddSprite("high", {0, 0, 1}, kBlue, kBlue);
  high.SetSortingOrder(1);
  renderer_->Draw();
  EXPECT_EQ(Pixel(32, 64), kBlue);
  ASSERT_EQ(renderer_->lastOrder().size(), 2u);
  // lastOrder runs from back to front; its last entry is what ends up on top.
  EXPECT_EQ(renderer_->lastOrder()[1], &high);

  // Same order: the nearer (smaller z) draws last.
  high.SetSortingOrder(0);
  renderer_->Draw();
  EXPECT_EQ(Pixel(32, 64), kRed);
  EXPECT_EQ(renderer_->lastOrder()[1], &low);

  // An inactive object leaves the order altogether, and the farther sprite shows again.
  low.gameObject().SetActive(false);
  renderer_->Draw();
  EXPECT_EQ(Pixel(32, 64), kBlue);
  EXPECT_EQ(renderer_->lastOrder().size(), 1u);
}

TEST_F(WorldRendererTest, MirroringTintAndTheCamerasOwnMotionAreDrawn) {
  SpriteRenderer& sprite = AddSprite("sprite", {0, 0, 0}, kRed, kBlue);
  renderer_->Draw();
  // The sprite spans columns 24 to 40, so column 28 is in its left half and column 36 in its
  // right.
  EXPECT_EQ(Pixel(28, 64), kRed);
  EXPECT_EQ(Pixel(36, 64), kBlue);

  sprite.SetFlipX(true);
  renderer_->Draw();
  EXPECT_EQ(Pixel(28, 64), kBlue);
  EXPECT_EQ(Pixel(36, 64), kRed);

  sprite.SetFlipX(false);
  // The sprite's own colour is white, which leaves the material's colour as the one tint at work.
  sprite.SetColor({1, 1, 1, 1});
  sprite.material().properties.SetColor(Renderer::kColorProperty, {0, 0, 0, 1});
  renderer_->Draw();
  EXPECT_EQ(Pixel(28, 64), kBlack) << "the material's colour multiplies the sprite";

  // Moving the camera right by one unit moves the picture left by 16 pixels.
  sprite.material().properties.SetColor(Renderer::kColorProperty, {1, 1, 1, 1});
  camera_->transform().SetLocalPosition({1, 0, -10});
  renderer_->Draw();
  // The probes moved with the picture: 28 - 16 = 12 and 36 - 16 = 20. Column 28 is now past the
  // sprite's right edge at 24.
  EXPECT_EQ(Pixel(12, 64), kRed);
  EXPECT_EQ(Pixel(20, 64), kBlue);
  EXPECT_EQ(Pixel(28, 64), kBlack);
}

TEST_F(WorldRendererTest, AMaskedSpriteIsSeenOnlyInsideOrOnlyOutsideTheMasks) {
  // A sprite 4 units wide, red on the left, blue on the right; a circle of radius 1 centred at x 0.5.
  struct Probe {
    const char* where;
    int x, y;
    bool inMask;
    Color32 image;
  };
  // The sprite covers columns 0 to 64 and rows 32 to 96, changing colour at column 32. The mask's
  // centre is column 32 + 8 = 40, row 64, with a radius of 16. So column 28, 12 away, is inside;
  // column 60, 20 away, and row 40, 24 away, are outside but still on the sprite.
  const std::vector<Probe> probes{{"the mask's centre", 40, 64, true, kBlue},
                                  {"inside the mask, left of the image's middle", 28, 64, true, kRed},
                                  {"outside the mask on the left", 8, 64, false, kRed},
                                  {"outside the mask on the right", 60, 64, false, kBlue},
                                  {"above the mask", 40, 40, false, kBlue}};
  struct Case {
    SpriteMaskInteraction interaction;
    bool maskOn;
    bool seenInside, seenOutside;
  };
  // With the mask off there is no inside: a sprite visible inside masks vanishes, one visible
  // outside them shows whole.
  const std::vector<Case> cases{{SpriteMaskInteraction::VisibleInsideMask, true, true, false},
                                {SpriteMaskInteraction::VisibleOutsideMask, true, false, true},
                                {SpriteMaskInteraction::None, true, true, true},
                                {SpriteMaskInteraction::VisibleInsideMask, false, false, false},
                                {SpriteMaskInteraction::VisibleOutsideMask, false, true, true}};
  // 64 texels over 64 pixels, one for each, so that cutting the sprite does not shift its colours.
  SpriteRenderer& sprite = AddSprite("sprite", {0, 0, 0}, kRed, kBlue, 64);
  sprite.transform().SetLocalScale({4, 4, 1});
  GameObject& maskObject = world_.Create("mask");
  maskObject.transform().SetLocalPosition({0.5f, 0, 0});
  maskObject.transform().SetLocalScale({2, 2, 1});
  maskObject.AddComponent<SpriteMask>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "interaction " << static_cast<int>(c.interaction) << ", mask "
                                      << (c.maskOn ? "on" : "off"));
    sprite.SetMaskInteraction(c.interaction);
    maskObject.SetActive(c.maskOn);
    renderer_->Draw();
    for (const Probe& p : probes) {
      SCOPED_TRACE(p.where);
      // The condition groups as (inMask and maskOn), so with the mask off a probe at the mask's
      // place counts as outside.
      const bool seen = p.inMask && c.maskOn ? c.seenInside : c.seenOutside;
      EXPECT_EQ(Pixel(p.x, p.y), seen ? p.image : kBlack);
    }
  }
}

TEST_F(WorldRendererTest, AMaskFollowsItsTransformAndAGrowingMaskCoversMore) {
  SpriteRenderer& sprite = AddSprite("sprite", {0, 0, 0}, kGreen, kGreen);
  // 8 units are 128 pixels, enough to cover the whole view, so the green seen is limited by the
  // mask alone.
  sprite.transform().SetLocalScale({8, 8, 1});
  sprite.SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
  GameObject& maskObject = world_.Create("mask");
  maskObject.AddComponent<SpriteMask>().SetShape(SpriteMask::Shape::Rectangle);
  // World y -4 is the view's bottom edge.
  maskObject.transform().SetLocalPosition({0, -4, 0});
  // Below zero, so that a mask of scale 0 with no lit pixel still passes the strict growth check.
  int previous = -1;
  for (float scale : {0.0f, 1.0f, 3.0f, 6.0f, 12.0f}) {
    SCOPED_TRACE(scale);
    maskObject.transform().SetLocalScale({scale, scale, 1});
    renderer_->Draw();
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) lit += Pixel(x, y) == kGreen ? 1 : 0;
    // The rectangle, half of it below the view, scale x scale units of 16 x 16 pixels.
    const int expected =
        std::min(static_cast<int>(scale * 16), kWidth) * std::min(static_cast<int>(scale * 8), kHeight);
    // Scale 3 gives 48 x 24 = 1152 pixels; scale 12 is held to the view's width, 64 x 96 = 6144.
    // The tolerance of 192 allows for edge pixels. It is more than the 128 expected at scale 1,
    // where the growth check below does the work.
    EXPECT_NEAR(lit, expected, kWidth + kHeight);
    EXPECT_GT(lit, previous);
    previous = lit;
  }
}

TEST_F(WorldRendererTest, WithoutAMainCameraNothingIsDrawn) {
  AddSprite("sprite", {0, 0, 0}, kRed, kRed);
  camera_->SetMain(false);
  // Green differs from the camera's black background, so the check also shows that Draw did not
  // clear the target.
  SDL_SetRenderDrawColor(sdl_, 0, 255, 0, 255);
  SDL_RenderClear(sdl_);
  renderer_->Draw();
  EXPECT_EQ(Pixel(32, 64), kGreen);
  EXPECT_TRUE(renderer_->lastOrder().empty());
}

TEST_F(WorldRendererTest, AFrameDrawnLikeTheOneBeforeAllocatesNothing) {
  if (!testing::HeapAllocationCount::Available()) GTEST_SKIP() << "no malloc hooks in this build";
  AddSprite("sprite", {1, 2, 0}, kRed, kBlue);
  auto& worldLine = world_.Create("world line").AddComponent<LineRenderer>();
  std::vector<Vector3> bent{{-1, -2, 0}, {0, -1, 0}, {1, -2, 0}};
  worldLine.SetPositions(bent);
  worldLine.SetWidth(0.5f);
  GameObject& held = world_.Create("held");
  held.transform().SetLocalPosition({0, 1, 0});
  auto& localLine = held.AddComponent<LineRenderer>();
  std::vector<Vector3> straight{{-1, 0, 0}, {1, 0, 0}};
  localLine.SetPositions(straight);
  localLine.SetUseWorldSpace(false);
  localLine.SetWidth(0.5f);
  localLine.SetStartColor(kGreen.ToColor());
  localLine.SetEndColor(kGreen.ToColor());
  renderer_->Draw();  // the pass's buffers at their working size

  // Moving the object makes the local-space line's points change, so the counted frame has to work
  // them out anew.
  held.transform().SetLocalPosition({0, 1.5f, 0});
  // The wrappers go in before counting starts, and they come out after it ends, as locals are
  // destroyed in reverse order.
  SdlMemoryUncounted sdlOwn;
  testing::HeapAllocationCount count;
  renderer_->Draw();
  // Read directly after Draw, before the later checks can allocate anything themselves.
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_EQ(renderer_->lastOrder().size(), 3u);
  // World y 1.5 is row 64 - 24 = 40. The line fills rows 36 to 44, clear of rows 44 to 52 where it
  // was drawn before.
  EXPECT_EQ(Pixel(32, 40), kGreen) << "the held line moved up with its object, to world y 1.5";
}

}  // namespace
}  // namespace engine
