/*
 * Replays short scripts against a counted lock and a tick-driven debouncer and compares what they
 * did with expected strings. Callbacks append a character to a log, so one string comparison
 * checks both how often and in what order they ran. The lock cases also check the count that
 * remains, while the debounce cases feed in one raw value per tick and note the state after it.
 */
#include "ui/blocking/multi_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ui/blocking/stabilator.h"

namespace {

using qylvane::MultiLock;
using qylvane::Stabilator;

// A lock whose callbacks write "L" and "U" to a log.
struct LoggedLock {
  MultiLock lock{"test"};
  std::string log;
  // The lambdas capture `this`, so a LoggedLock must stay where it was built: a copy's callbacks
  // would write to the first object's log.
  LoggedLock() {
    lock.SetOnLock([this] { log += 'L'; });
    lock.SetOnUnlock([this] { log += 'U'; });
  }
  // 'l' Lock, 'u' Unlock, 'a' UnlockAll.
  void Run(const std::string& ops) {
    for (char op : ops) {
      if (op == 'l') lock.Lock();
      if (op == 'u') lock.Unlock();
      if (op == 'a') lock.UnlockAll();
    }
  }
};

struct LockCase {
  const char* ops;
  const char* callbacks;
  int count;
};

TEST(MultiLock, RunsItsCallbacksOnTheFirstLockAndTheLastUnlockOnly) {
  for (LockCase c : {LockCase{"l", "L", 1},
                     {"ll", "L", 2},
                     {"llu", "L", 1},
                     {"lluu", "LU", 0},
                     // An unmatched unlock is absorbed: no callback, and it does not pre-pay a later lock.
                     {"u", "", 0},
                     {"ul", "L", 1},
                     {"uulu", "LU", 0},
                     {"luul", "LUL", 1},
                     // UnlockAll frees every holder at once, calling back once; on a free lock it does nothing.
                     {"llla", "LU", 0},
                     {"a", "", 0},
                     {"lau", "LU", 0},
                     {"laal", "LUL", 1}}) {
    SCOPED_TRACE(c.ops);
    LoggedLock l;
    l.Run(c.ops);
    EXPECT_EQ(l.log, c.callbacks);
    EXPECT_EQ(l.lock.count(), c.count);
    EXPECT_EQ(l.lock.Locked(), c.count > 0);
  }
}

TEST(MultiLock, ALockTakenInsideTheUnlockCallbackIsHonoured) {
  LoggedLock l;
  bool relock = true;
  l.lock.SetOnUnlock([&] {
    l.log += 'U';
    // The count is already zero when this runs, so the nested Lock is a first lock and logs its
    // own 'L'. The exchange lets that happen once; otherwise the later 'u' would relock as well
    // and the count would not end at 0.
    if (std::exchange(relock, false)) l.lock.Lock();
  });
  l.Run("lu");
  EXPECT_EQ(l.log, "LUL");
  EXPECT_EQ(l.lock.count(), 1);
  l.Run("u");
  EXPECT_EQ(l.log, "LULU");
  EXPECT_EQ(l.lock.count(), 0);
}

TEST(MultiLock, AnExtraUnlockInsideTheUnlockCallbackLeavesZero) {
  LoggedLock l;
  l.lock.SetOnUnlock([&] {
    l.log += 'U';
    l.lock.Unlock();
  });
  l.Run("lu");
  EXPECT_EQ(l.log, "LU");
  EXPECT_EQ(l.lock.count(), 0);
  l.Run("l");
  EXPECT_EQ(l.lock.count(), 1);
}

TEST(MultiLock, ACallbackMayReplaceTheCallbacksWhileItRuns) {
  MultiLock lock;
  int runs = 0;
  lock.SetOnLock([&] {
    ++runs;
    // This replaces the function that is still executing, so the lock has to keep the running one
    // alive until it returns.
    lock.SetOnLock({});
  });
  lock.Lock();
  lock.Unlock();
  lock.Lock();
  EXPECT_EQ(runs, 1);
}

// Raw values tick by tick ('1' true, '0' false) and the debounced state after each tick.
struct DebounceCase {
  const char* name;
  bool startOn;
  int frameCount;
  const char* raw;
  const char* states;
};

TEST(Stabilator, ChangesStateOnlyAfterFrameCountTicksOfTheOtherValue) {
  // The rows fit a count that goes up on a tick of the other value and back down on a tick of the
  // current one: with 3, "11011" counts 1, 2, 1, 2, 3 and switches on the fifth tick, while "1010"
  // swings between 1 and 0.
  for (DebounceCase c : {DebounceCase{"turns on on the fifth tick", false, 3, "11011", "00001"},
                         {"turns off on the fifth tick", true, 3, "00100", "11110"},
                         {"a wavering value keeps the state", false, 3, "10101010", "00000000"},
                         {"counts below 2 follow the raw value", false, 0, "1010", "1010"},
                         {"count 2", false, 2, "1100", "0110"}}) {
    SCOPED_TRACE(c.name);
    bool raw = c.startOn;
    Stabilator s([&] { return raw; }, c.frameCount);
    EXPECT_EQ(s.IsOn(), c.startOn);
    std::string states, calls;
    s.SetOnTurnOn([&] { calls += '+'; });
    s.SetOnTurnOff([&] { calls += '-'; });
    std::string expectedCalls;
    bool last = c.startOn;
    for (size_t i = 0; c.raw[i]; ++i) {
      raw = c.raw[i] == '1';
      s.Tick();
      states += s.IsOn() ? '1' : '0';
      // Derived from the observed states, so a callback has to run for each change and for nothing
      // else: "1010" with count 0 gives "+-+-".
      if (s.IsOn() != last) expectedCalls += s.IsOn() ? '+' : '-';
      last = s.IsOn();
    }
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(calls, expectedCalls);
  }
}

TEST(Stabilator, RunsNoCallbackAtConstruction) {
  int calls = 0;
  Stabilator s([] { return true; }, 3);
  s.SetOnTurnOn([&] { ++calls; });
  s.Tick();
  EXPECT_TRUE(s.IsOn());
  EXPECT_EQ(calls, 0);
}

}  // namespace
