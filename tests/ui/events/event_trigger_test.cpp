/*
 * Checks which EventTrigger entries fire inside StartEvents, which wait for their offset, and when
 * a start is refused. Each test builds a TriggerWorld, adds named entries, starts the trigger and
 * compares the recorded names or times. Delayed entries need the world to be stepped after the
 * start, since they fire only as frames pass. Refusal is switched on by two flags, one for a
 * sequence still running and one for blocked touches.
 */
#include "ui/events/event_trigger.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/testing/test_world.h"
#include "ui/blocking/touch_blocker.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;

// A trigger in frames of 1/8 s whose entries note their name and the time since `t0`.
struct TriggerWorld {
  // 1/8 is exact in binary, so an offset of 0.5 is four whole frames and recorded times can be
  // compared with ==.
  TestWorld world{0.125};
  engine::GameObject* object = nullptr;
  EventTrigger* trigger = nullptr;
  std::vector<std::pair<std::string, double>> fired;
  double t0 = 0;

  TriggerWorld() {
    object = &world.Create("trigger");
    trigger = &object->AddComponent<EventTrigger>();
    world.Step();
    t0 = world.time().time();
  }
  void Add(std::string name, float offset) {
    EventTrigger::Trigger entry;
    entry.offset = offset;
    // The listener keeps `this`, so a TriggerWorld must stay where it was built; `name` is copied
    // because the parameter is gone when the entry fires.
    entry.events.AddListener([this, name] { fired.emplace_back(name, world.time().time() - t0); });
    trigger->triggers.push_back(std::move(entry));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& f : fired) names.push_back(f.first);
    return names;
  }
};

using Fired = std::vector<std::pair<std::string, double>>;
using Names = std::vector<std::string>;

TEST(EventTrigger, ImmediateEntriesFireInsideTheCallInOrderAndDelayedOnesAfterTheirOffset) {
  TriggerWorld w;
  w.Add("a", 0);
  w.Add("b", 0.5f);
  w.Add("c", 0);
  w.Add("d", 1);
  w.trigger->StartEvents();
  EXPECT_EQ(w.fired, (Fired{{"a", 0}, {"c", 0}}));
  w.world.StepFor(1.25);
  EXPECT_EQ(w.fired, (Fired{{"a", 0}, {"c", 0}, {"b", 0.5}, {"d", 1}}));
}

TEST(EventTrigger, TheImmediateLimitIsOneMicrosecond) {
  TriggerWorld w;
  w.Add("at limit", 0.000001f);
  // 1.1 microseconds is past the limit, so this entry waits for the next frame although that comes
  // 1/8 s later.
  w.Add("past limit", 0.0000011f);
  w.Add("negative", -1);
  w.trigger->StartEvents();
  EXPECT_EQ(w.Names(), (Names{"at limit", "negative"}));
  w.world.Step();
  EXPECT_EQ(w.Names(), (Names{"at limit", "negative", "past limit"}));
}

TEST(EventTrigger, TheRefusalFlagRefusesStartsUntilTheLongestOffsetHasPassed) {
  struct Case {
    std::vector<float> offsets;
    double secondStartAfter;
    bool accepted;
  };
  const Case cases[] = {
      {{0, 1}, 0, false}, {{0, 1}, 0.875, false}, {{0, 1}, 1, true}, {{0, 0}, 0, true}, {{}, 0, true},
  };
  for (const Case& c : cases) {
    TriggerWorld w;
    w.trigger->refuseInvokeBeforeEventsFinished = true;
    int starts = 0;
    // This entry keeps its default offset and fires inside the call, so an accepted start adds
    // exactly one to `starts`.
    EventTrigger::Trigger counter;
    counter.events.AddListener([&] { ++starts; });
    if (!c.offsets.empty()) w.trigger->triggers.push_back(counter);
    for (float offset : c.offsets) w.Add("entry", offset);
    w.trigger->StartEvents();
    if (c.secondStartAfter > 0) w.world.StepFor(c.secondStartAfter);
    // With offsets {0, 1} the first start leaves 1 here. A second start after 0.875 s, seven
    // frames, is refused and adds 0; after 1 s, eight frames, it adds 1.
    const int before = starts;
    w.trigger->StartEvents();
    if (c.offsets.empty()) {
      EXPECT_EQ(starts, 0);
      continue;
    }
    EXPECT_EQ(starts - before, c.accepted ? 1 : 0) << c.offsets.size() << " offsets, after " << c.secondStartAfter;
  }
}

TEST(EventTrigger, ARefusalPeriodCutShortEndsWithIt) {
  for (bool byDeactivation : {false, true}) {
    TriggerWorld w;
    w.trigger->refuseInvokeBeforeEventsFinished = true;
    w.Add("now", 0);
    w.Add("later", 2);
    w.trigger->StartEvents();
    // One frame uses 0.125 s of the 2 s period, so the refusal is still running when it is cut
    // short.
    w.world.Step();
    if (byDeactivation) {
      w.object->SetActive(false);
      w.world.Step();
      w.object->SetActive(true);
    } else {
      w.trigger->StopAllEvent();
    }
    EXPECT_FALSE(w.trigger->refusing());
    w.trigger->StartEvents();
    EXPECT_EQ(w.Names(), (Names{"now", "now"})) << byDeactivation;
    // Three seconds cover the 2 s offsets of both starts, so a single "later" shows that the first
    // one was dropped.
    w.world.StepFor(3);
    EXPECT_EQ(w.Names(), (Names{"now", "now", "later"})) << "the stopped entry never fires";
  }
}

TEST(EventTrigger, AStartWhileTheTouchBlockerIsBlockedDoesNothingWhenAskedTo) {
  for (bool withAnim : {false, true}) {
    TriggerWorld w;
    w.trigger->refuseInvokeWhileTouchBlocked = true;
    w.trigger->refuseInvokeBeforeEventsFinished = true;
    w.Add("now", 0);
    w.Add("later", 1);
    TouchBlocker::Block(withAnim);
    w.trigger->StartEvents();
    EXPECT_TRUE(w.fired.empty());
    TouchBlocker::Release(withAnim);
    w.trigger->StartEvents();  // no refusal period was started by the refused call
    EXPECT_EQ(w.Names(), (Names{"now"}));

    w.trigger->refuseInvokeWhileTouchBlocked = false;
    // Ends the 1 s refusal period of the previous start, which would otherwise refuse the next one
    // whatever the touch flag says.
    w.trigger->StopAllEvent();
    TouchBlocker::Block(withAnim);
    w.trigger->StartEvents();
    EXPECT_EQ(w.Names(), (Names{"now", "now"}));
  }
}

TEST(EventTrigger, EnablingAndDisablingPlayTheSequenceWhenSet) {
  TriggerWorld w;
  w.Add("now", 0);
  w.Add("later", 0.25f);
  w.trigger->playOnEnable = true;
  w.trigger->SetEnabled(false);
  w.trigger->SetEnabled(true);
  w.trigger->SetEnabled(false);
  w.trigger->SetEnabled(true);
  EXPECT_EQ(w.Names(), (Names{"now", "now"}));
  w.world.StepFor(0.5);
  // Disabling the component does not cancel a waiting entry: both enables started a sequence of
  // their own, and each delivers its "later".
  EXPECT_EQ(w.Names(), (Names{"now", "now", "later", "later"}));

  // Deactivation stops every routine, so only the immediate entries of the disable start fire.
  w.fired.clear();
  w.trigger->playOnEnable = false;
  w.trigger->playOnDisable = true;
  w.object->SetActive(false);
  w.world.StepFor(0.5);
  EXPECT_EQ(w.Names(), (Names{"now"}));
}

}  // namespace
}  // namespace qylvane
