/*
 * Feeds hand-made SDL events to an SdlInputSource and checks the touches, escape key and window
 * size that the engine's Input then reports. HandleEvent takes an event in and
 * Input::ProcessPending turns what has gathered into the current touches, so a test handles events
 * first, processes, and then looks. Positions come out in window pixels counted from the bottom
 * left, which is why the source needs the window size before any event. The last test sends its
 * events through SDL's real queue instead of calling HandleEvent directly.
 */
#include "engine/backend/sdl/sdl_input_source.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace {

using engine::TouchPhase;

// The defaults make a left press of the ordinary mouse; which matters for telling SDL's own
// touch-made mouse events apart.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// The position is a fraction of the window, 0 to 1 from the top left, as SDL reports fingers.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source->SetWindowSize(800, 600);
    input.SetSource(source);
  }
  // Expects exactly one touch. With none, at() throws rather than reading past the end.
  engine::Touch Only() {
    EXPECT_EQ(input.Touches().size(), 1u);
    return input.Touches().at(0);
  }

  // The source's clock reads this at call time, so a test moves time on by assigning to it.
  double now = 3.5;
  // Declared before input, which is a reference into it and is initialised next.
  engine::Runtime runtime;
  engine::Input& input = runtime.Get<engine::Input>();
  std::shared_ptr<engine::SdlInputSource> source = std::make_shared<engine::SdlInputSource>([this] { return now; });
};

TEST_F(SdlInputTest, TheMouseIsFingerZeroWithTheOriginAtTheBottomLeft) {
  EXPECT_TRUE(source->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 150)));
  input.ProcessPending();
  engine::Touch down = Only();
  EXPECT_EQ(down.fingerId, engine::SdlInputSource::kMouseFinger);
  EXPECT_EQ(down.phase, TouchPhase::Began);
  EXPECT_EQ(down.x, 100);
  // SDL counts y down from the top: 600 - 150 = 450.
  EXPECT_EQ(down.y, 450);
  EXPECT_EQ(down.startTime, 3.5);

  now = 3.75;
  source->HandleEvent(MouseMotion(120, 600));
  input.ProcessPending();
  engine::Touch moved = Only();
  EXPECT_EQ(moved.phase, TouchPhase::Moved);
  EXPECT_EQ(moved.x, 120);
  EXPECT_EQ(moved.y, 0);
  // The clock has moved to 3.75, yet a touch keeps the time at which it began.
  EXPECT_EQ(moved.startTime, 3.5);

  source->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 120, 0));
  input.ProcessPending();
  EXPECT_EQ(Only().phase, TouchPhase::Ended);
  EXPECT_EQ(Only().y, 600);
}

TEST_F(SdlInputTest, MouseEventsThatAreNotALeftPressAreNotTouches) {
  source->HandleEvent(MouseMotion(10, 10));  // hovering
  source->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
  source->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 10, 10));  // press began elsewhere
  // SDL marks mouse events it made from a finger with this id. Taking them would report one finger
  // twice.
  EXPECT_FALSE(source->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
  input.ProcessPending();
  EXPECT_TRUE(input.Touches().empty());
}

TEST_F(SdlInputTest, FingersScaleTheirNormalisedPositionToTheWindowAndFlipY) {
  source->HandleEvent(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
  input.ProcessPending();
  engine::Touch down = Only();
  EXPECT_NE(down.fingerId, engine::SdlInputSource::kMouseFinger);
  EXPECT_EQ(down.phase, TouchPhase::Began);
  // 0.25 of 800 is 200 across; 0.25 of 600 is 150 from the top, so 450 from the bottom.
  EXPECT_EQ(down.x, 200);
  EXPECT_EQ(down.y, 450);
  EXPECT_EQ(down.startTime, 3.5);

  source->HandleEvent(Finger(SDL_FINGERMOTION, 77, 0.5f, 1.0f));
  input.ProcessPending();
  EXPECT_EQ(Only().phase, TouchPhase::Moved);
  EXPECT_EQ(Only().x, 400);
  EXPECT_EQ(Only().y, 0);

  source->HandleEvent(Finger(SDL_FINGERUP, 77, 0.5f, 1.0f));
  input.ProcessPending();
  EXPECT_EQ(Only().phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, EachTouchGetsItsOwnIdAndTouchesMadeFromTheMouseAreIgnored) {
  // Finger numbers are unique only within a device, so the source has to tell touches apart by
  // device and finger together.
  source->HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f, 1));
  source->HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.2f, 0.2f, 2));  // same finger number, other device
  EXPECT_FALSE(source->HandleEvent(Finger(SDL_FINGERDOWN, 0, 0.3f, 0.3f, SDL_MOUSE_TOUCHID)));
  source->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  input.ProcessPending();
  ASSERT_EQ(input.Touches().size(), 3u);
  int first = input.Touches()[0].fingerId;
  int second = input.Touches()[1].fingerId;
  EXPECT_NE(first, second);
  EXPECT_EQ(input.Touches()[2].fingerId, engine::SdlInputSource::kMouseFinger);

  // A finger lifted and put down again is a new touch.
  source->HandleEvent(Finger(SDL_FINGERUP, 5, 0.1f, 0.1f, 1));
  // Processing between the lift and the new press lets the first touch end on its own before the
  // second begins.
  input.ProcessPending();
  source->HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f, 1));
  input.ProcessPending();
  EXPECT_FALSE(input.FindTouch(first));
  EXPECT_EQ(input.Touches().back().phase, TouchPhase::Began);
  EXPECT_NE(input.Touches().back().fingerId, first);
}

TEST_F(SdlInputTest, EscapeUpAndWindowResizesAreReported) {
  SDL_Event key{};
  key.type = SDL_KEYUP;
  key.key.keysym.sym = SDLK_ESCAPE;
  EXPECT_TRUE(source->HandleEvent(key));
  // The same event with another key is refused, and must not disturb the escape already taken in.
  key.key.keysym.sym = SDLK_a;
  EXPECT_FALSE(source->HandleEvent(key));
  input.ProcessPending();
  EXPECT_TRUE(input.EscapeReleased());

  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 1024;
  resize.window.data2 = 768;
  source->HandleEvent(resize);
  // The new size shows at once, without a ProcessPending in between.
  EXPECT_EQ(input.Size(), (engine::ScreenSize{1024, 768}));
  EXPECT_EQ(input.SafeArea(), (engine::ScreenRect{0, 0, 1024, 768}));
  // The finger checks that scaling uses the new size too: 0.5 of 1024 is 512 and 0.5 of 768 is
  // 384.
  source->HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  input.ProcessPending();
  EXPECT_EQ(Only().x, 512);
  EXPECT_EQ(Only().y, 384);
}

// Through SDL's own queue, as the backend's event pump does it.
TEST_F(SdlInputTest, EventsPushedThroughSdlsQueueArriveAsTouches) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 40, 100);
  SDL_Event touch = Finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f);
  // A result of 1 means queued; 0 would mean that an event filter dropped it. SDL stamps the event
  // with its tick count here, whereas the events handled directly above carry a timestamp of 0.
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  ASSERT_EQ(SDL_PushEvent(&touch), 1);
  SDL_Event e;
  while (SDL_PollEvent(&e)) source->HandleEvent(e);
  SDL_Quit();

  // SDL is already shut down, so the source must have kept all it needs from the events.
  input.ProcessPending();
  ASSERT_EQ(input.Touches().size(), 2u);
  EXPECT_EQ(input.Touches()[0].x, 40);
  EXPECT_EQ(input.Touches()[0].y, 500);
  EXPECT_EQ(input.Touches()[1].x, 600);
  EXPECT_EQ(input.Touches()[1].y, 300);
  // The events were just stamped, so their start times lie at most a moment before now.
  EXPECT_LE(input.Touches()[0].startTime, now);
  EXPECT_GT(input.Touches()[0].startTime, now - 1.0);
}

}  // namespace
