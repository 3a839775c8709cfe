/*
 * Plays timed touch scripts into the input and checks the reader that turns JSON into such
 * scripts. Play installs a script, and ProcessAt moves the judging clock and runs one processing,
 * which receives the events that have come due. Start times have to come from the script and be
 * converted to the touch clock, however late the frame is. The parser cases check that a bad
 * script is refused with a message that says which event is at fault and why.
 */
#include "engine/input/scripted_input_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace {

using engine::ScriptedTouchEvent;
using engine::TouchPhase;

// The touch clock runs 100 s ahead of the judging clock in these tests, so a start time that was not
// converted shows.
constexpr double kTouchClockAhead = 100.0;

class ScriptedInputTest : public ::testing::Test {
 protected:
  // Can be called again within a test: each call installs a new source, which starts without
  // touches. Manual mode leaves ProcessAt as the one place where processing happens.
  void Play(std::vector<ScriptedTouchEvent> events) {
    source = std::make_shared<engine::ScriptedInputSource>(std::move(events));
    // Reads the member at each call, so the source sees the time that ProcessAt sets later.
    source->SetClock([this] { return judgingNow; });
    source->SetToTouchClock([](double t) { return t + kTouchClockAhead; });
    input.SetSource(source);
    input.SetManualUpdate(true);
  }
  void ProcessAt(double t) {
    // Has to come before the processing, which asks the clock which events are due.
    judgingNow = t;
    input.ProcessPending();
  }

  engine::Runtime runtime;
  engine::Input& input = runtime.Get<engine::Input>();
  std::shared_ptr<engine::ScriptedInputSource> source;
  double judgingNow = 0;
};

TEST_F(ScriptedInputTest, AnEventTakesEffectInTheFirstProcessingAtOrAfterItsTimeWithThatTimeAsStart) {
  Play({{10.0, 1, TouchPhase::Began, 540, 300}, {10.5, 1, TouchPhase::Ended, 540, 300}});
  ProcessAt(9.999);
  EXPECT_TRUE(input.Touches().empty());
  ProcessAt(10.0);
  engine::Touch t = input.FindTouch(1).value();
  EXPECT_EQ(t.phase, TouchPhase::Began);
  // The script's 10.0 on the touch clock is 110.0; an unconverted time would show as 10.0.
  EXPECT_EQ(t.startTime, 10.0 + kTouchClockAhead);
  EXPECT_EQ(t.x, 540);
  EXPECT_EQ(t.y, 300);

  // A late frame still carries the event's own time.
  Play({{10.0, 1, TouchPhase::Began, 540, 300}});
  ProcessAt(10.03125);
  // The frame came 0.03125 s late, and none of that may end up in the start time.
  EXPECT_EQ(input.FindTouch(1)->startTime, 10.0 + kTouchClockAhead);
}

TEST_F(ScriptedInputTest, AFingerWithoutEventsStaysDownAsStationary) {
  Play({{1.0, 7, TouchPhase::Began, 10, 10}, {2.0, 7, TouchPhase::Moved, 20, 30}, {3.0, 7, TouchPhase::Ended, 20, 30}});
  ProcessAt(1.0);
  // No event falls between 1.0 and 2.0, so the finger has to stay down by itself.
  for (double t : {1.25, 1.5, 1.75}) {
    ProcessAt(t);
    EXPECT_EQ(input.FindTouch(7)->phase, TouchPhase::Stationary) << t;
  }
  ProcessAt(2.0);
  EXPECT_EQ(input.FindTouch(7)->phase, TouchPhase::Moved);
  ProcessAt(2.5);
  EXPECT_EQ(input.FindTouch(7)->phase, TouchPhase::Stationary);
  // The position of the last move remains while the finger rests.
  EXPECT_EQ(input.FindTouch(7)->x, 20);
  ProcessAt(3.0);
  EXPECT_EQ(input.FindTouch(7)->phase, TouchPhase::Ended);
}

TEST_F(ScriptedInputTest, NothingIsDeliveredBeforeTheGameSetsTheClock) {
  // Built without Play, so no clock is set. The event's time is 0.0, so a clock that silently
  // started at zero would deliver it.
  source =
      std::make_shared<engine::ScriptedInputSource>(std::vector<ScriptedTouchEvent>{{0.0, 1, TouchPhase::Began, 1, 1}});
  input.SetSource(source);
  input.ProcessPending();
  EXPECT_TRUE(input.Touches().empty());
  EXPECT_EQ(input.Size(), (engine::ScreenSize{1080, 1920}));
  source->SetScreenSize({720, 1280});
  EXPECT_EQ(input.Size(), (engine::ScreenSize{720, 1280}));
}

// Every touch of the script is seen as began exactly once, with its own start time, at any frame rate
// and through a stall.
TEST_F(ScriptedInputTest, EveryTouchIsSeenOnceWithItsOwnTimeAtAnyFrameStep) {
  // Finger 1 taps for 1 ms and is down again 1 ms later, so even at 380 steps a second, about 2.6
  // ms each, these events can fall into one frame.
  const std::vector<ScriptedTouchEvent> script = {
      {1.0, 1, TouchPhase::Began, 100, 100},   {1.001, 1, TouchPhase::Ended, 100, 100},
      {1.002, 1, TouchPhase::Began, 200, 100}, {1.1, 2, TouchPhase::Began, 300, 100},
      {1.2, 2, TouchPhase::Moved, 310, 100},   {1.25, 1, TouchPhase::Ended, 200, 100},
      {1.3, 2, TouchPhase::Canceled, 310, 100}};
  const std::vector<std::pair<int, double>> expected = {
      {1, 1.0 + kTouchClockAhead}, {1, 1.002 + kTouchClockAhead}, {2, 1.1 + kTouchClockAhead}};

  for (double step : {1.0 / 60, 1.0 / 144, 1.0 / 380, 0.3}) {
    Play(script);
    std::vector<std::pair<int, double>> began;
    // Runs well past the last event at 1.3, because held-back events need more frames. With a step
    // of 0.3, finger 1's first touch is seen at 1.2, its end at 1.5, the second touch at 1.8 and
    // that one's end at 2.1; at 2.4 nothing is left.
    for (int frame = 0; frame * step < 2.5; ++frame) {
      ProcessAt(frame * step);
      for (const engine::Touch& t : input.Touches()) {
        if (t.phase == TouchPhase::Began) began.emplace_back(t.fingerId, t.startTime);
      }
    }
    // Long steps delay finger 1's second touch until after finger 2's first, so the order of sight
    // varies with the step. Sorting by finger, then by time, makes one expected list fit them all.
    std::sort(began.begin(), began.end());
    EXPECT_EQ(began, expected) << "step " << step;
    EXPECT_TRUE(input.Touches().empty()) << "step " << step;
  }
}

// The error is a piece of the expected message, so the parser may say more around it.
struct ParseCase {
  const char* name;
  const char* json;
  const char* error;
};

// GoogleTest finds this by its name and argument type, and then shows the case's name instead of
// its raw contents.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class TouchScriptErrors : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TouchScriptErrors, ABadFileIsRefusedWithAMessageNamingTheEvent) {
  auto script = engine::TouchScript::Parse(GetParam().json);
  EXPECT_FALSE(script.ok());
  EXPECT_NE(script.error().find(GetParam().error), std::string::npos) << script.error();
}

// One event without the surrounding brackets, so tests can put it into longer scripts. It puts
// finger 1 down at t = 1, and events that follow it have to fit that.
constexpr const char* kDown = R"({"t":1,"finger":1,"phase":"began","x":0,"y":0})";

// Event numbers count from 0, and the cases with several events place the fault in the last one,
// so the number has to follow the position. 3000000000 is a whole number but exceeds a 32-bit int,
// and 1e300 fits a double but not a float. The function at the end supplies the test names, which
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchScriptErrors,
    ::testing::Values(
        ParseCase{"NotJson", "[{\"t\":1,", "not valid JSON"},
        ParseCase{"NotAnArray", R"({"t":1})", "must be a JSON array"},
        ParseCase{"NotAnObject", "[1]", "event 0: not an object"},
        ParseCase{"MissingTime", R"([{"finger":1,"phase":"began","x":0,"y":0}])", "event 0: missing \"t\""},
        ParseCase{"MissingY", R"([{"t":1,"finger":1,"phase":"began","x":0}])", "event 0: missing \"y\""},
        ParseCase{"TimeAsText", R"([{"t":"1","finger":1,"phase":"began","x":0,"y":0}])",
                  "event 0: \"t\" is not a number"},
        ParseCase{"FractionalFinger", R"([{"t":1,"finger":1.5,"phase":"began","x":0,"y":0}])",
                  "event 0: \"finger\" is not an integer id"},
        ParseCase{"HugeFinger", R"([{"t":1,"finger":3000000000,"phase":"began","x":0,"y":0}])",
                  "event 0: \"finger\" is not an integer id"},
        ParseCase{"UnknownPhase", R"([{"t":1,"finger":1,"phase":"pressed","x":0,"y":0}])",
                  "event 0: unknown phase \"pressed\""},
        ParseCase{"PhaseAsNumber", R"([{"t":1,"finger":1,"phase":0,"x":0,"y":0}])",
                  "event 0: \"phase\" is not a string"},
        ParseCase{"PositionBeyondAFloat", R"([{"t":1,"finger":1,"phase":"began","x":1e300,"y":0}])",
                  "event 0: position out of range"},
        ParseCase{"OutOfOrder",
                  R"([{"t":2,"finger":1,"phase":"began","x":0,"y":0},{"t":1,"finger":2,"phase":"began","x":0,"y":0}])",
                  "event 1: t 1 is before the previous event's 2"},
        ParseCase{"MoveWhileUp", R"([{"t":1,"finger":1,"phase":"moved","x":0,"y":0}])",
                  "event 0: finger 1 moved while not down"},
        ParseCase{"BeganTwice",
                  R"([{"t":1,"finger":1,"phase":"began","x":0,"y":0},{"t":1,"finger":1,"phase":"began","x":0,"y":0}])",
                  "event 1: finger 1 began while already down"},
        ParseCase{
            "EndedTwice",
            R"([{"t":1,"finger":1,"phase":"began","x":0,"y":0},{"t":1,"finger":1,"phase":"ended","x":0,"y":0},{"t":2,"finger":1,"phase":"canceled","x":0,"y":0}])",
            "event 2: finger 1 canceled while not down"},
        ParseCase{"UnknownKey", R"([{"t":1,"key":"home"}])", "event 0: \"key\" must be \"back\""},
        ParseCase{"KeyWithoutTime", R"([{"key":"back"}])", "event 0: missing \"t\""},
        ParseCase{"KeyWithAFinger", R"([{"t":1,"key":"back","finger":1}])", "event 0: a key event has no \"finger\""},
        ParseCase{"KeyOutOfOrder", R"([{"t":2,"finger":1,"phase":"began","x":0,"y":0},{"t":1,"key":"back"}])",
                  "event 1: t 1 is before the previous event's 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TouchScript, AGoodFileIsReadInOrderAndExtraFieldsAreIgnored) {
  // The second event has the same time as the first, which is allowed: times may repeat but not go
  // back. It also has a negative finger id and an unknown field.
  std::string json = std::string("[") + kDown +
                     R"(,{"t":1,"finger":-2,"phase":"began","x":5.5,"y":6.25,"note":"x"},)"
                     R"({"t":1.5,"finger":1,"phase":"stationary","x":1,"y":2},)"
                     R"({"t":2,"finger":1,"phase":"canceled","x":1,"y":2}])";
  auto script = engine::TouchScript::Parse(json);
  ASSERT_TRUE(script.ok()) << script.error();
  ASSERT_EQ(script->events.size(), 4u);
  EXPECT_EQ(script->events[1].finger, -2);
  EXPECT_EQ(script->events[1].x, 5.5f);
  EXPECT_EQ(script->events[1].y, 6.25f);
  EXPECT_EQ(script->events[2].phase, TouchPhase::Stationary);
  EXPECT_EQ(script->events[3].phase, TouchPhase::Canceled);
  EXPECT_EQ(script->events[3].t, 2.0);
  // A script without events is valid.
  EXPECT_TRUE(engine::TouchScript::Parse("[]").ok());
}

TEST_F(ScriptedInputTest, BackKeyReleasesAreDeliveredAtTheirTimeBetweenTheTouches) {
  auto script = engine::TouchScript::Parse(
      std::string("[") + kDown + R"(,{"t":1.5,"key":"back"},{"t":2,"finger":1,"phase":"ended","x":0,"y":0}])");
  ASSERT_TRUE(script.ok()) << script.error();
  ASSERT_EQ(script->events.size(), 3u);
  // Key events share the list with touches, so their place in the order is kept.
  EXPECT_TRUE(script->events[1].backKey);
  Play(script->events);
  ProcessAt(1.0);
  EXPECT_FALSE(input.EscapeReleased());
  ASSERT_EQ(input.Touches().size(), 1u);
  // The key is due at 1.5, so this is the first processing that can deliver it.
  ProcessAt(1.6);
  EXPECT_TRUE(input.EscapeReleased());
  ASSERT_EQ(input.Touches().size(), 1u) << "the key leaves the finger down";
  EXPECT_TRUE(input.Touches()[0].InProgress());
  ProcessAt(1.7);
  EXPECT_FALSE(input.EscapeReleased()) << "one release is seen once";
  ProcessAt(2.0);
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
}

TEST(TouchScript, LoadingReadsTheFileAndReportsOneThatIsMissing) {
  std::string path = std::string(QV_BINARY_DIR) + "/touch_script_test.json";
  {
    // The inner scope closes the stream, so the text is on disk before Load reads it.
    std::ofstream out(path);
    out << "[" << kDown << "]";
  }
  auto script = engine::TouchScript::Load(path);
  ASSERT_TRUE(script.ok()) << script.error();
  EXPECT_EQ(script->events.size(), 1u);
  // Cleans up and also sets up the next check, which loads the same path again.
  std::remove(path.c_str());

  auto missing = engine::TouchScript::Load(path);
  EXPECT_EQ(missing.error(), "cannot open touch script " + path);
}

TEST(TouchScript, TheScreenSettingReadsWidthByHeight) {
  // An empty size means that the text has to be refused.
  struct Case {
    const char* text;
    std::optional<engine::ScreenSize> size;
  };
  // Both sides have to be positive whole numbers with a single x between them and nothing before
  // or after. The last text is well formed, but its width is too large for a 32-bit int.
  for (const Case& c : std::vector<Case>{{"1080x1920", engine::ScreenSize{1080, 1920}},
                                         {"720x1280", engine::ScreenSize{720, 1280}},
                                         {"1080", std::nullopt},
                                         {"0x1920", std::nullopt},
                                         {"-5x10", std::nullopt},
                                         {"10x", std::nullopt},
                                         {"10x20x30", std::nullopt},
                                         {" 10x20", std::nullopt},
                                         {"99999999999x1", std::nullopt}}) {
    EXPECT_EQ(engine::ParseScreenSize(c.text), c.size) << c.text;
  }
}

}  // namespace
