/*
 * Follows touches from a queued event to what the game sees after each processing. A test queues
 * events on the source, then has the input collect them through BeginFrame or ProcessPending and
 * reads phases, positions and start times. One processing shows a finger in one phase, so events
 * that would hide a Began or an Ended wait for the next one. Time plays no part in when events are
 * delivered here: whatever is queued is handed over at once.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"

namespace {

using engine::InputEvent;
using engine::TouchPhase;

// Hands over whatever the test queued, like a device between two processings.
class QueueSource : public engine::InputSource {
 public:
  // Appends to what out already holds, and empties the queue so that an event is delivered once.
  void Collect(std::vector<InputEvent>& out) override {
    out.insert(out.end(), queued.begin(), queued.end());
    queued.clear();
  }
  engine::ScreenSize Size() const override { return {800, 600}; }
  std::vector<InputEvent> queued;
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { input.SetSource(source); }
  void Queue(int finger, TouchPhase phase, float x, float y, double time) {
    source->queued.push_back(InputEvent::Finger(finger, phase, x, y, time));
  }
  // Needs a finger that is being tracked; cases that expect no touch ask FindTouch or Touches
  // directly.
  TouchPhase PhaseOf(int finger) const { return input.FindTouch(finger).value().phase; }

  engine::Runtime runtime;
  // Initialized from runtime, which therefore has to be declared first.
  engine::Input& input = runtime.Get<engine::Input>();
  // Shared with the input, so a test can go on queuing after SetUp has handed it over.
  std::shared_ptr<QueueSource> source = std::make_shared<QueueSource>();
};

TEST_F(InputTest, AutomaticModeProcessesAtTheStartOfEveryFrame) {
  Queue(3, TouchPhase::Began, 10, 20, 1.5);
  input.BeginFrame();
  ASSERT_EQ(input.Touches().size(), 1u);
  EXPECT_EQ(PhaseOf(3), TouchPhase::Began);
}

TEST_F(InputTest, ManualModeWaitsForTheGameToAsk) {
  input.SetManualUpdate(true);
  Queue(3, TouchPhase::Began, 10, 20, 1.5);
  input.BeginFrame();
  EXPECT_TRUE(input.Touches().empty());
  // The event was kept while the frame start skipped it, and is picked up here.
  input.ProcessPending();
  ASSERT_TRUE(input.FindTouch(3));
  EXPECT_EQ(PhaseOf(3), TouchPhase::Began);
  // Back to automatic: the frame start processes again.
  input.SetManualUpdate(false);
  // Nothing new is queued, so the change from Began to Stationary is what shows that this call
  // processed.
  input.BeginFrame();
  EXPECT_EQ(PhaseOf(3), TouchPhase::Stationary);
}

TEST_F(InputTest, AFingerStayingDownKeepsItsStartTimeAndBeganOnlyOnce) {
  Queue(1, TouchPhase::Began, 100, 200, 4.25);
  input.ProcessPending();
  EXPECT_EQ(PhaseOf(1), TouchPhase::Began);

  input.ProcessPending();
  EXPECT_EQ(PhaseOf(1), TouchPhase::Stationary);

  Queue(1, TouchPhase::Moved, 150, 210, 4.5);
  input.ProcessPending();
  engine::Touch moved = input.FindTouch(1).value();
  EXPECT_EQ(moved.phase, TouchPhase::Moved);
  EXPECT_EQ(moved.x, 150);
  EXPECT_EQ(moved.y, 210);
  // Still the time of the Began event, not the 4.5 of the move.
  EXPECT_EQ(moved.startTime, 4.25);

  Queue(1, TouchPhase::Ended, 150, 210, 4.75);
  input.ProcessPending();
  EXPECT_EQ(PhaseOf(1), TouchPhase::Ended);
  // A lifted finger can still be found for one processing, so the game can react to the end; the
  // next one removes it.
  EXPECT_FALSE(input.FindTouch(1)->InProgress());
  input.ProcessPending();
  EXPECT_FALSE(input.FindTouch(1));
}

TEST_F(InputTest, MovesAfterABeganInTheSameProcessingKeepItBegan) {
  Queue(1, TouchPhase::Began, 0, 0, 1);
  Queue(1, TouchPhase::Moved, 5, 6, 1.01);
  // The move updates the position but neither the phase nor the start time, so the game doesn't
  // miss the beginning.
  input.ProcessPending();
  engine::Touch t = input.FindTouch(1).value();
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.x, 5);
  EXPECT_EQ(t.startTime, 1);
}

TEST_F(InputTest, ATapShorterThanAProcessingIsSeenAsBeganThenEnds) {
  Queue(2, TouchPhase::Began, 10, 10, 2.0);
  Queue(2, TouchPhase::Ended, 10, 10, 2.005);
  // Applying both events now would hide the tap's beginning, so the Ended waits for the next
  // processing.
  input.ProcessPending();
  EXPECT_EQ(PhaseOf(2), TouchPhase::Began);
  EXPECT_EQ(input.FindTouch(2)->startTime, 2.0);
  input.ProcessPending();
  EXPECT_EQ(PhaseOf(2), TouchPhase::Ended);
  input.ProcessPending();
  EXPECT_TRUE(input.Touches().empty());
}

TEST_F(InputTest, AFingerLiftedAndPutDownInOneProcessingEndsBeforeTheNewTouchBegins) {
  Queue(0, TouchPhase::Began, 1, 1, 1.0);
  input.ProcessPending();
  Queue(0, TouchPhase::Ended, 1, 1, 1.5);
  Queue(0, TouchPhase::Began, 7, 8, 1.51);
  Queue(0, TouchPhase::Moved, 9, 9, 1.52);
  // The old touch's end is shown first, and both later events are held back. The next processing
  // merges them into one Began with x = 9 from the move and the start time 1.51.
  input.ProcessPending();
  EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
  input.ProcessPending();
  engine::Touch again = input.FindTouch(0).value();
  EXPECT_EQ(again.phase, TouchPhase::Began);
  EXPECT_EQ(again.startTime, 1.51);
  EXPECT_EQ(again.x, 9);
}

TEST_F(InputTest, HeldBackEventsComeBeforeLaterOnesOfOtherFingers) {
  Queue(1, TouchPhase::Began, 0, 0, 1.0);
  Queue(1, TouchPhase::Ended, 0, 0, 1.01);
  Queue(2, TouchPhase::Began, 0, 0, 1.02);
  // Finger 1's Ended is held back, yet finger 2's later Began still gets through in the same
  // processing.
  input.ProcessPending();
  ASSERT_EQ(input.Touches().size(), 2u);
  EXPECT_EQ(input.Touches()[0].fingerId, 1);
  EXPECT_EQ(input.Touches()[1].fingerId, 2);
  Queue(3, TouchPhase::Began, 0, 0, 1.03);
  input.ProcessPending();
  EXPECT_EQ(PhaseOf(1), TouchPhase::Ended);
  EXPECT_EQ(PhaseOf(2), TouchPhase::Stationary);
  EXPECT_EQ(PhaseOf(3), TouchPhase::Began);
}

TEST_F(InputTest, EventsThatDoNotFitTheFingerAreDropped) {
  Queue(4, TouchPhase::Moved, 1, 1, 1.0);
  Queue(4, TouchPhase::Ended, 1, 1, 1.0);
  // Finger 4 never went down, so neither event has a touch to act on.
  input.ProcessPending();
  EXPECT_TRUE(input.Touches().empty());
  Queue(4, TouchPhase::Began, 1, 1, 2.0);
  input.ProcessPending();
  // The finger is already down, so this doesn't restart the touch: start time 2.0 stays and the
  // phase moves on to Stationary.
  Queue(4, TouchPhase::Began, 5, 5, 3.0);
  input.ProcessPending();
  EXPECT_EQ(input.FindTouch(4)->startTime, 2.0);
  EXPECT_EQ(PhaseOf(4), TouchPhase::Stationary);
}

TEST_F(InputTest, EscapeReleasedHoldsForOneProcessing) {
  source->queued.push_back(InputEvent::Escape());
  input.ProcessPending();
  EXPECT_TRUE(input.EscapeReleased());
  input.ProcessPending();
  EXPECT_FALSE(input.EscapeReleased());
}

TEST_F(InputTest, ScreenAndSafeAreaComeFromTheSource) {
  EXPECT_EQ(input.Size(), (engine::ScreenSize{800, 600}));
  // The source gives just a size, and the safe area is then the whole screen.
  EXPECT_EQ(input.SafeArea(), (engine::ScreenRect{0, 0, 800, 600}));
}

TEST_F(InputTest, ANewSourceStartsWithNoTouches) {
  Queue(1, TouchPhase::Began, 0, 0, 1.0);
  Queue(1, TouchPhase::Ended, 0, 0, 1.0);
  // Leaves the Ended held back, so the switch has both a live touch and a waiting event to
  // discard.
  input.ProcessPending();
  input.SetSource(std::make_shared<QueueSource>());
  EXPECT_TRUE(input.Touches().empty());
  // A waiting event that survived the switch would come out here.
  input.ProcessPending();
  EXPECT_TRUE(input.Touches().empty());
}

}  // namespace
