/*
 * Checks that wheel events gather into one reading per processing: steps add up, the pointer's
 * place is that of the latest event, and the next processing starts from nothing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/sdl/sdl_input_source.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace engine {
namespace {

SDL_Event Wheel(float steps, int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = steps;
  // The whole-step field loses fractions, 0.5 becoming 0, so half a step can be read from preciseY
  // alone.
  e.wheel.y = static_cast<Sint32>(steps);
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  e.wheel.direction = direction;
  return e;
}

TEST(SdlWheel, TurnsOfAProcessingAddUpAtThePointersPlaceFromTheBottomAndFlippedWheelsAreTurnedBack) {
  Runtime runtime;
  auto source = std::make_shared<SdlInputSource>([] { return 1.0; });
  source->SetWindowSize(800, 600);
  Input input;
  input.SetSource(source);

  EXPECT_TRUE(source->HandleEvent(Wheel(1, 100, 50)));
  EXPECT_TRUE(source->HandleEvent(Wheel(0.5f, 120, 40)));
  input.ProcessPending();
  EXPECT_TRUE(input.Wheel().moved());
  // 1 + 0.5 steps; the place is the second event's, with y as 600 - 40 = 560.
  EXPECT_FLOAT_EQ(input.Wheel().stepsY, 1.5f);
  EXPECT_FLOAT_EQ(input.Wheel().x, 120);
  EXPECT_FLOAT_EQ(input.Wheel().y, 560) << "rows counted up from the bottom";

  // SDL reports a flipped wheel with its sign reversed, so 2 has to read as -2.
  source->HandleEvent(Wheel(2, 10, 10, SDL_MOUSEWHEEL_FLIPPED));
  input.ProcessPending();
  EXPECT_FLOAT_EQ(input.Wheel().stepsY, -2) << "a natural-scrolling wheel reads as the usual one";
  input.ProcessPending();
  EXPECT_FALSE(input.Wheel().moved()) << "a processing without turns has none";
  EXPECT_TRUE(input.Touches().empty()) << "the wheel is no finger";
}

}  // namespace
}  // namespace engine
