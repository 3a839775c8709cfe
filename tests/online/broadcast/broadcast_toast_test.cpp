/*
 * Drives the broadcast ticker frame by frame against a pinned wall clock and checks what it lists,
 * shows and drops. Fetched answers are handed straight to Rebuild, which sorts them by due time
 * and starts a broadcast that is already due before the call returns; the helpers of TickerWorld
 * then step frames and clock together. Times given to Broadcast() count from kNow, not from the
 * moment of the call, so after some stepping an end time is nearer than its number says. Expected
 * durations leave room for the bar's slide and the reading time, so a change to those timings
 * shifts the limits used here.
 */
#include "online/broadcast/broadcast_toast.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "online/request/request_layer_services.h"
#include "tests/online/broadcast/ticker_world.h"
#include "ui/text/text_scroll_control.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {
namespace {

using namespace tickertest;
using engine::LocalDateTime;

// DueTime is called with kNow directly, so no world or ticker is needed. A repeating broadcast is
// due at the first start plus a whole number of intervals that is not past: -1000 + 2 x 600 = 200.
// That showing must lie before the end, so an end at 200 already drops it. One-time broadcasts and
// countdowns keep their start even when it is past, and a countdown's interval of 600 plays no
// part.
TEST(BroadcastToast, DueTimeFollowsTheStartTheIntervalAndTheEnd) {
  struct Case {
    const char* name;
    BroadcastInfo broadcast;
    // A negative number is a due time already past: the broadcast is still listed and can show at
    // once.
    std::optional<double> dueIn;  // seconds from now; none: not listed
  };
  // The last row steps twice from its start: -1.6e9 + 2 x 1.5e9 = 1.4e9 s, still before the end at
  // 2.4e9. The interval itself fits an int, but the product does not, so the sum has to be done in
  // a wider type.
  const Case cases[] = {
      {"repeating, started 1000 s ago", Broadcast("r", -1000, 3600, 600), 200},
      {"repeating, next showing at its end", Broadcast("r", -1000, 200, 600), std::nullopt},
      {"repeating, next showing after its end", Broadcast("r", -1000, 100, 600), std::nullopt},
      {"repeating, not started", Broadcast("r", 30, 3600, 600), 30},
      {"one-time, started earlier", Broadcast("o", -100, 3600), -100},
      {"countdown, started earlier", Broadcast("c", -1000, 3600, 600, true), -1000},
      {"ended now", Broadcast("e", -100, 0), std::nullopt},
      {"ended earlier", Broadcast("e", -100, -1), std::nullopt},
      // 1.5e9 s x 2 passes the 32-bit range.
      {"long interval", Broadcast("l", -1.6e9, 2.4e9, 1'500'000'000), 1.4e9},
  };
  for (const Case& c : cases) {
    const std::optional<LocalDateTime> due = BroadcastToast::DueTime(c.broadcast, kNow);
    // Asserted before the value is read, so a row expecting no due time can't fall through to a
    // comparison with an empty optional.
    ASSERT_EQ(due.has_value(), c.dueIn.has_value()) << c.name;
    if (due) {
      EXPECT_EQ(Seconds(*due - kNow).count(), *c.dueIn) << c.name;
    }
  }
}

// Within one kind the order of the answer is kept, so the sort has to be stable or carry the
// position along. In the second row n2 stands before n1 and c2 before c1 in the answer, and they
// come out the same way.
TEST(BroadcastToast, AtEqualDueTimesNormalBroadcastsComeBeforeCountdownsWhateverTheAnswerOrder) {
  struct Case {
    std::vector<BroadcastInfo> answer;
    std::vector<std::string> order;
  };
  // These four share the due time 100, so only their kind and their place in the answer can order
  // them. All the start times except that of the ended one lie ahead of kNow, so nothing begins to
  // play during Rebuild and the list can be read whole.
  const BroadcastInfo n1 = Broadcast("n1", 100, 3600), n2 = Broadcast("n2", 100, 3600);
  const BroadcastInfo c1 = Broadcast("c1", 100, 3600, 0, true), c2 = Broadcast("c2", 100, 3600, 0, true);
  const BroadcastInfo early = Broadcast("early", 50, 3600, 0, true), late = Broadcast("late", 200, 3600);
  // Its end is past, so it has no due time and must be missing from the list.
  const BroadcastInfo ended = Broadcast("ended", -100, -10);
  const Case cases[] = {
      {{c1, n1, c2, n2, late, early}, {"early", "n1", "n2", "c1", "c2", "late"}},
      {{n2, c2, ended, n1, c1, early, late}, {"early", "n2", "n1", "c2", "c1", "late"}},
  };
  for (const Case& c : cases) {
    TickerWorld w;
    w.ticker->Rebuild(c.answer);
    EXPECT_EQ(Ids(*w.ticker), c.order);
  }
}

TEST(BroadcastToast, ANormalBroadcastShowsOnceAndARepeatingOneComesBackAtItsNextDueTime) {
  TickerWorld w;
  // Both are due when the answer arrives, at -100 and 0, so they play one after the other in that
  // order.
  w.ticker->Rebuild({Broadcast("once", -100, 3600), Broadcast("again", 0, 3600, 600)});
  EXPECT_EQ(w.ticker->playingBroadcastId(), "once");  // at once: it started earlier
  EXPECT_EQ(w.MarqueeText(), "Notice once");
  EXPECT_FALSE(w.ticker->countdownRect->gameObject().activeSelf());
  // Without a countdown box the message area gives up only a fixed 40 units of width; the
  // countdown test shows how much more a box takes.
  EXPECT_EQ(w.ticker->scrollTextRect->sizeDelta(), (engine::Vector2{-40, 0}));
  w.StepFor(1.0);
  // Slid into view at the top edge.
  EXPECT_EQ(w.BarY(), 0);
  // A text that fits stays 1 s and 2 s more, then the bar slides away.
  ASSERT_TRUE(w.StepUntil([&] { return w.ticker->playingBroadcastId() == "again"; }, 5.0));
  EXPECT_EQ(w.MarqueeText(), "Notice again");
  ASSERT_TRUE(w.StepUntil([&] { return w.ticker->playingBroadcastId().empty(); }, 10.0));
  // The marquee is emptied once the run is over, so old text can't flash up when the bar next
  // slides in.
  EXPECT_EQ(w.MarqueeText(), "");
  EXPECT_GT(w.BarY(), 0) << "the bar is still in view";
  // The one-time broadcast has left the list; the repeating one waits for its next turn.
  ASSERT_EQ(Ids(*w.ticker), std::vector<std::string>{"again"});
  // Some seconds have passed since kNow, so the start at 0 is behind and the next turn is 0 + 1 x
  // 600. It is counted from the start time, not from the end of the showing, so showings don't
  // drift.
  EXPECT_EQ(Seconds(w.ticker->broadcastList().front().due - kNow).count(), 600);
}

// The marquee signals only for a new text of its own: an empty message, or one equal to what the bar
// already shows, must still end (after the reading time) and let the next broadcast on.
TEST(BroadcastToast, EveryShownBroadcastEndsEvenWhenTheMarqueeHasNothingNewToShow) {
  struct Case {
    const char* name;
    std::string message;
    std::string alreadyShown;
  };
  const Case cases[] = {
      {"an empty message", "", ""},
      {"only a carriage return", "\r", ""},
      {"the text already shown", "Notice same", "Notice same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TickerWorld w;
    // Puts the text on the control before the ticker uses it, so the broadcast's own SetText
    // brings no change and no signal that a new text has begun.
    if (!c.alreadyShown.empty()) w.ticker->scrollTextControl->SetText(c.alreadyShown);
    BroadcastInfo first = Broadcast("first", -100, 3600);
    // Set after the call, since Broadcast() turns an empty message into "Notice first".
    first.message = c.message;
    w.ticker->Rebuild({first, Broadcast("next", -50, 3600)});
    EXPECT_EQ(w.ticker->playingBroadcastId(), "first");
    // The reading time must end the silent broadcast by itself; without it the ticker would stay
    // on "first" and "next" would not get its turn.
    ASSERT_TRUE(w.StepUntil([&] { return w.ticker->playingBroadcastId() == "next"; }, 6.0));
    EXPECT_EQ(w.MarqueeText(), "Notice next");
    ASSERT_TRUE(w.StepUntil([&] { return !w.ticker->playing(); }, 10.0));
    // playing() turns false before the slide out is certain to be done, so a further second is
    // stepped before the bar's place is checked.
    w.StepFor(1.0);
    EXPECT_GT(w.BarY(), 0) << "the bar is still in view";
  }
}

// Rebuild fills the first time text, so it is read before any frame is stepped. 90.5 s opens at
// 1:31, while 90.1 s opens at 1:30: a remainder under 200 ms is not rounded up to a further
// second.
TEST(BroadcastToast, ACountdownShowsTheRemainingTimeInABoxMeasuredOnce) {
  struct Case {
    const char* name;
    double endIn;
    std::vector<std::string> texts;  // the first time texts, in order
    // Counted from a placeholder with the same number of digits. Ten minutes needs one digit more,
    // 16 characters or 288 units, and two hours has 18 characters, 324 units.
    float boxText;                   // preferred width of the placeholder text
  };
  // "Time left: 0:00" at 36 points: 15 characters of 18 units.
  const Case cases[] = {
      {"90 s", 90.5, {"Time left: 1:31", "Time left: 1:30", "Time left: 1:29"}, 15 * 18},
      {"90 s, under 200 ms", 90.1, {"Time left: 1:30", "Time left: 1:29"}, 15 * 18},
      {"ten minutes", 600.5, {"Time left: 10:01", "Time left: 10:00"}, 16 * 18},
      {"2 h", 7200, {"Time left: 2:00:00", "Time left: 1:59:59"}, 18 * 18},
  };
  for (const Case& c : cases) {
    TickerWorld w;
    w.ticker->Rebuild({Broadcast("cd", -10, c.endIn, 0, true, "Maintenance soon")});
    EXPECT_EQ(w.ticker->playingBroadcastId(), "cd") << c.name;
    EXPECT_TRUE(w.ticker->countdownRect->gameObject().activeSelf()) << c.name;
    // The box is its text plus 100 units. For 90 s that is 15 x 18 + 100 = 370.
    EXPECT_EQ(w.ticker->countdownRect->rect().width, c.boxText + 100) << c.name;
    // The message area gives up the box width and 15 units more: 370 + 15 = 385 for the 90 s row.
    EXPECT_EQ(w.ticker->scrollTextRect->sizeDelta(), (engine::Vector2{-115 - c.boxText, 0})) << c.name;
    EXPECT_EQ(w.MarqueeText(), "Maintenance soon") << c.name;
    std::vector<std::string> texts{w.CountdownText()};
    while (texts.size() < c.texts.size()) {
      w.Step();
      // A text stays up for many frames, so only changes are collected.
      if (w.CountdownText() != texts.back()) texts.push_back(w.CountdownText());
    }
    EXPECT_EQ(texts, c.texts) << c.name;
    // Checked again after the seconds have moved on: the width must not follow the changing
    // digits, or the message beside the box would jump.
    EXPECT_EQ(w.ticker->countdownRect->rect().width, c.boxText + 100) << c.name;
  }
}

TEST(BroadcastToast, ACountdownEndingWithinFiveSecondsIsNotShown) {
  TickerWorld w;
  // 4 s to go once the answer is in: r = 4.99 s.
  w.ticker->Rebuild({Broadcast("cd", -10, 3.99, 0, true)});
  // The broadcast still takes its turn as the playing one although nothing of it is visible, which
  // is why the id alone doesn't prove a display.
  EXPECT_EQ(w.ticker->playingBroadcastId(), "cd");
  EXPECT_FALSE(w.ticker->countdownRect->gameObject().activeSelf());
  EXPECT_EQ(w.MarqueeText(), "");
  w.StepFor(1.0);
  EXPECT_GT(w.BarY(), 0) << "the bar is in view";
  // It waits out its time less half a second, unseen, and the run ends.
  w.StepFor(3.3);
  EXPECT_TRUE(w.ticker->playing());
  // The wait is 4.99 - 0.5 = 4.49 s. It lies between the 4.3 s stepped before the last check and
  // the 4.6 s reached here.
  w.StepFor(0.3);
  EXPECT_FALSE(w.ticker->playing());
  EXPECT_EQ(w.MarqueeText(), "");
}

// A refetch compares by broadcast id. "next" is past its start in both rows, so only the absence
// of "long" from the new answer lets it in early.
TEST(BroadcastToast, ARefetchCutsTheBroadcastOnDisplayShortOnlyWhenItIsGone) {
  const std::string longText(120, 'x');  // scrolls for about fifteen seconds
  struct Case {
    const char* name;
    std::vector<BroadcastInfo> refetch;
    std::string showingAfter;  // a second after the refetch
  };
  const Case cases[] = {
      {"gone", {Broadcast("next", -5, 3600)}, "next"},
      {"still there", {Broadcast("long", -10, 3600, 0, false, longText), Broadcast("next", -5, 3600)}, "long"},
  };
  for (const Case& c : cases) {
    TickerWorld w;
    w.ticker->Rebuild({Broadcast("long", -10, 3600, 0, false, longText)});
    w.StepFor(3.0);
    ASSERT_EQ(w.ticker->playingBroadcastId(), "long") << c.name;
    // Three seconds in, the long text is still scrolling, so the showing can't have ended by
    // itself.
    w.ticker->Rebuild(c.refetch);
    w.StepFor(1.0);
    EXPECT_EQ(w.ticker->playingBroadcastId(), c.showingAfter) << c.name;
    // The text is checked besides the id, since the marquee could keep the old message after the
    // ticker has moved on.
    EXPECT_EQ(w.MarqueeText(), c.showingAfter == "next" ? "Notice next" : longText) << c.name;
  }
}

TEST(BroadcastToast, NothingShowsWhileToastsAreOffAndTheScheduleRestartsWhenTheyAreBack) {
  const std::string longText(120, 'x');
  TickerWorld w;
  w.ticker->Rebuild({Broadcast("long", -10, 3600, 0, false, longText)});
  w.StepFor(2.0);
  ASSERT_EQ(w.ticker->playingBroadcastId(), "long");
  // The ticker notices the switch while frames are stepped, so a second is stepped before its
  // state is read. The showing is dropped, not paused.
  ToastControl::SetAllowShowToast(false);
  w.StepFor(1.0);
  EXPECT_TRUE(w.ticker->blocking());
  EXPECT_FALSE(w.ticker->playing());
  EXPECT_EQ(w.ticker->playingBroadcastId(), "");
  EXPECT_EQ(w.MarqueeText(), "");
  // The list is kept; a fetch meanwhile replaces it without showing anything.
  EXPECT_EQ(Ids(*w.ticker), std::vector<std::string>{"long"});
  w.ticker->Rebuild({Broadcast("long", -10, 3600, 0, false, longText), Broadcast("other", -1, 3600)});
  w.StepFor(1.0);
  EXPECT_FALSE(w.ticker->playing());
  ToastControl::SetAllowShowToast(true);
  w.Step();
  EXPECT_FALSE(w.ticker->blocking());
  // One frame is enough to restart. "long" was due at -10 and "other" at -1, so the interrupted
  // broadcast comes first again and starts from its beginning.
  EXPECT_EQ(w.ticker->playingBroadcastId(), "long");
  EXPECT_EQ(w.MarqueeText(), longText);
}

TEST(BroadcastToast, ANewerTickerReplacesTheOlderAndTheRequestHooksNeedNone) {
  TickerWorld w;
  BroadcastToast* older = w.ticker;
  EXPECT_EQ(BroadcastToast::Instance(), older);
  RequestLayerServices& hooks = RequestLayerServices::Current();
  ASSERT_TRUE(hooks.broadcastSyncId && hooks.broadcastSync);
  // No fetch has been answered in this world, so there is no sync id yet.
  EXPECT_EQ(hooks.broadcastSyncId(), "");
  // The second ticker is made from the template and not through Install(), so that two of them
  // meet. The older pointer is not used after this line, since its object may be gone.
  engine::GameObject* newer = engine::Instantiate(BroadcastToast::kTemplate);
  ASSERT_NE(newer, nullptr);
  w.Step();
  w.Step();
  EXPECT_EQ(BroadcastToast::Instance(), newer->GetComponent<BroadcastToast>());
  engine::Destroy(newer);
  w.Step();
  // With the newer one destroyed, the older does not come back as the instance.
  EXPECT_EQ(BroadcastToast::Instance(), nullptr);
  // The hooks are called with no ticker alive, so they must not reach through the instance without
  // checking it.
  EXPECT_EQ(hooks.broadcastSyncId(), "");
  hooks.broadcastSync();  // only marks the fetch for the next ticker
  EXPECT_EQ(BroadcastToast::Instance(), nullptr);
}

}  // namespace
}  // namespace qylvane
