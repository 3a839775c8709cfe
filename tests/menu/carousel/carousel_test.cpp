// The carousel's rules without a scene: drags released into a turn, a glide back or a flick; the hold
// on the settled centre page; the nearest position of a page with wrapping and hidden pages; where a
// page stands now; hiding pages while keeping the centred one; the glide.
#include "menu/carousel/carousel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qylvane::menu {
namespace {

// The screen is 10 units high, so a 1080 by 1920 screen is 5.625 units wide, and a drag of that
// length moves the carousel by one page.
constexpr float kA = 10.0f * 1080.0f / 1920.0f;  // tenths of the screen height in one screen width

TEST(CarouselNumbers, RoundsHalvesToEvenAndWrapsNonNegative) {
  struct Case {
    float value;
    int rounded;
  };
  // Exact halves go to the even neighbour: 1.5 and 2.5 both give 2, and -0.5 gives 0.
  for (const Case& c : std::vector<Case>{{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.51f, 3}}) {
    EXPECT_EQ(Carousel::Round(c.value), c.rounded) << c.value;
  }
  EXPECT_EQ(Carousel::Mod(-1, 4), 3);
  EXPECT_EQ(Carousel::Mod(-4, 4), 0);
  // The plain C++ remainder of -9 by 4 is -1; a page index must not be negative, so the result is
  // 3.
  EXPECT_EQ(Carousel::Mod(-9, 4), 3);
  EXPECT_EQ(Carousel::Mod(5, 4), 1);
  EXPECT_EQ(Carousel::Mod(3, 0), 0) << "no visible pages never divides by zero";
  EXPECT_FLOAT_EQ(Carousel::TouchPos(1080, 1080, 1920), kA);
  EXPECT_FLOAT_EQ(Carousel::TouchPos(540, 1080, 1920), kA / 2);
}

// A settled carousel on page 2: a touch at `from`, then frames moving the finger by `step` units each,
// then `still` frames without moving, then the release.
struct Drag {
  // Steps are in the units of kA, and a negative one moves left, towards later pages. The row's dt
  // applies to the moving frames only; the still ones last 1/60 s each. The expected page is an
  // unwrapped position, so 4 is valid on a carousel of four pages.
  const char* name;
  float step;
  int frames;
  int still;
  float dt;
  int page;
  Carousel::Sound sound;
};

TEST(CarouselRelease, EndsADragByDistanceOrByTheLastFiveSpeeds) {
  using S = Carousel::Sound;
  // Distance decides first: 1.6 pages round to 2, so the release ends at 2 + 2 = 4. Short drags
  // depend on the mean of the last five speeds against 1 unit a second. A step of 0.1 in 1/60 s is
  // 6 units a second; with four still frames after it the mean is 6 / 5 = 1.2 and the page still
  // turns, while a fifth still frame pushes the last fast one out and leaves 0.
  const std::vector<Drag> cases{
      // 0.45 page over 3 s: under half a page and under 1 unit a second.
      {"slow drag short of half a page glides back silently", -2.53f / 180, 180, 0, 1.0f / 60, 2, S::None},
      {"slow drag the other way glides back too", 2.53f / 180, 180, 0, 1.0f / 60, 2, S::None},
      {"past half a page to the left turns to the next page", -0.6f * kA / 120, 120, 0, 1.0f / 60, 3, S::Right},
      {"past one and a half pages turns two", -1.6f * kA / 120, 120, 0, 1.0f / 60, 4, S::Right},
      {"a quick flick left turns to the next page", -0.2f * kA / 6, 6, 0, 1.0f / 60, 3, S::Right},
      {"a quick flick right turns to the previous page", 0.2f * kA / 6, 6, 0, 1.0f / 60, 1, S::Left},
      {"two fast frames count alone: unset slots are skipped", -0.1f, 2, 0, 1.0f / 60, 3, S::Right},
      {"a flick that then rests five frames has no speed left", -0.2f * kA / 6, 6, 5, 1.0f / 60, 2, S::None},
      {"a flick then four still frames still turns", -0.1f, 6, 4, 1.0f / 60, 3, S::Right},
      {"frames without time record no speed", -0.2f * kA / 6, 6, 0, 0.0f, 2, S::None},
  };
  for (const Drag& d : cases) {
    Carousel carousel(4);
    // Equal position and target with no glide running make the carousel settled on page 2.
    carousel.nowPage = carousel.targetValue = 2;
    carousel.inLerp = false;
    const float from = 3;
    carousel.Track(7, from, false);
    // The first movement is just over the 0.1 that starts a drag and goes the same way as the
    // row's steps.
    float pos = from + (d.step < 0 ? -0.11f : 0.11f);
    ASSERT_EQ(carousel.Move(pos, kA, 1.0f / 60, false), Carousel::Step::DragStarted) << d.name;
    EXPECT_FALSE(carousel.inLerp) << d.name;
    for (int f = 0; f < d.frames; ++f) {
      pos += d.step;
      carousel.Move(pos, kA, d.dt, false);
    }
    for (int f = 0; f < d.still; ++f) carousel.Move(pos, kA, 1.0f / 60, false);
    // In the row without frame time no speed is recorded, and a mean over no samples must not
    // become a division by zero.
    EXPECT_TRUE(std::isfinite(carousel.MeanSpeed())) << d.name;
    bool ended = false;
    const Carousel::Release release = carousel.Lose(&ended);
    EXPECT_TRUE(ended) << d.name;
    EXPECT_EQ(release.page, d.page) << d.name;
    EXPECT_EQ(release.sound, d.sound) << d.name;
    EXPECT_FALSE(carousel.isMoving) << d.name;
    EXPECT_EQ(carousel.fingerId, -1) << d.name;
  }
}

TEST(CarouselRelease, ATouchThatNeverDraggedEndsNothing) {
  Carousel carousel(4);
  carousel.Track(1, 3, false);
  // A movement of 0.09 stays below the 0.1 that starts a drag.
  EXPECT_EQ(carousel.Move(3.09f, kA, 1.0f / 60, false), Carousel::Step::None);
  // The flag starts as true, so the check passes only if Lose writes false to it.
  bool ended = true;
  carousel.Lose(&ended);
  EXPECT_FALSE(ended);
  EXPECT_FLOAT_EQ(carousel.nowPage, 0);
}

TEST(CarouselHold, APressOnTheSettledCentrePageClicksAfterHalfASecond) {
  struct Case {
    const char* name;
    float off;         // carousel distance from its target at the press
    bool onButton;     // the press is on a page button view
    int leaveAt;       // frame at which the selection leaves the button (-1 never)
    float moveBy;      // finger movement at the first frame
    int firesAtFrame;  // -1: never
  };
  // Frames last 0.125 s, so the half second is complete at frame 4. That length is exact in
  // binary, so the sum is exactly 0.5 and the expected frame does not hang on rounding.
  const std::vector<Case> cases{
      {"settled press on the centre page", 0, true, -1, 0, 4},
      {"within 0.03 counts as settled", 0.025f, true, -1, 0, 4},
      {"more than 0.03 off never holds", 0.05f, true, -1, 0, -1},
      {"a press beside the page buttons never holds", 0, false, -1, 0, -1},
      {"leaving the button ends the hold", 0, true, 2, 0, -1},
      {"a small wobble keeps the hold", 0, true, -1, 0.09f, 4},
      {"moving beyond 0.1 starts a drag instead", 0, true, -1, 0.2f, -1},
  };
  for (const Case& c : cases) {
    Carousel carousel(4);
    carousel.targetValue = 1;
    carousel.nowPage = 1 + c.off;
    carousel.Track(3, 2, c.onButton);
    int fired = -1;
    // Eight frames cover a full second, twice the hold time, so a result of -1 also rules out a
    // late click.
    for (int frame = 1; frame <= 8 && fired < 0; ++frame) {
      // The selection is off the button from frame leaveAt onwards: with 2, only the first frame
      // is still on it.
      const bool onButton = c.onButton && (c.leaveAt < 0 || frame < c.leaveAt);
      // The offset is the same in every frame, so the finger moves once and then rests there.
      const float pos = 2 + c.moveBy;
      if (carousel.Move(pos, kA, 0.125f, onButton) == Carousel::Step::HoldFired) fired = frame;
    }
    EXPECT_EQ(fired, c.firesAtFrame) << c.name;
  }
}

TEST(CarouselNearest, FindsTheNearestPositionShowingAPage) {
  struct Case {
    std::vector<int> hidden;
    int offset;
    float target;
    int page;
    int position;
  };
  // Positions run on without end and show the visible pages in turn. From target 0, page 3 lies at
  // 3 and at -1, and -1 is nearer; page 2 lies at 2 and -2, equally far, and 2 is taken. With page
  // 1 hidden and offset -1, position 2 falls on index 1 of the visible pages 0, 2 and 3, which is
  // page 2, so page 0 is at 1 and page 3 at 3.
  const std::vector<Case> cases{
      {{}, 0, 0, 0, 0},     {{}, 0, 0, 1, 1},     {{}, 0, 0, 3, -1},  // wraps left
      {{}, 0, 0, 2, 2},                                               // a tie does not wrap
      {{}, 0, 5, 0, 4},     {{}, 0, 5, 3, 7},     {{}, 0, 5, 2, 6},
      {{}, 0, -3, 0, -4},   {{}, 0, 4.5f, 1, 5},                         // the target rounds to 4
      {{0, 1}, 0, 2, 3, 3}, {{0, 1}, 0, 2, 2, 2}, {{0, 1}, 0, 2, 0, 2},  // a hidden page: the centre
      {{1}, -1, 2, 0, 1},   {{1}, -1, 2, 3, 3},
  };
  for (const Case& c : cases) {
    Carousel carousel(4);
    carousel.targetValue = c.target;
    // The target has to be set before this, because the centred page cannot be hidden. The row's
    // offset is assigned afterwards so that it replaces whatever hiding left there.
    for (int page : c.hidden) ASSERT_EQ(carousel.SetHidden(page, true), Carousel::HideResult::Changed);
    carousel.buttonOffset = c.offset;
    const int position = carousel.NearestPosition(c.page);
    EXPECT_EQ(position, c.position) << "page " << c.page << " from " << c.target;
    // A hidden page gets the centre position, which shows some other page, so the way back is
    // checked for visible pages only.
    if (!carousel.Hidden(c.page)) {
      EXPECT_EQ(carousel.ShownAt(position), c.page);
    }
  }
}

TEST(CarouselNowPosition, MeasuresFromTheCentreWrappingAtTheEnd) {
  Carousel carousel(4);
  carousel.nowPage = 3.5f;
  // Page 0 appears again at position 4, and 4 - 3.5 is 0.5, nearer than position 0 at -3.5.
  EXPECT_FLOAT_EQ(carousel.NowPosition(0), 0.5f) << "page 0 comes after the last page";
  EXPECT_FLOAT_EQ(carousel.NowPosition(3), -0.5f);
  carousel.nowPage = -1;
  EXPECT_FLOAT_EQ(carousel.NowPosition(3), 0) << "position -1 shows the last page";
  // Seen from -1, page 1 lies at positions 1 and -3, both two away, and the left one is the
  // answer.
  EXPECT_FLOAT_EQ(carousel.NowPosition(1), -2);
  carousel.nowPage = carousel.targetValue = 1;
  ASSERT_EQ(carousel.SetHidden(0, true), Carousel::HideResult::Changed);
  EXPECT_FLOAT_EQ(carousel.NowPosition(0), -1) << "a hidden page";
  EXPECT_FLOAT_EQ(carousel.NowPosition(9), -1) << "an unknown page";
}

TEST(CarouselHide, KeepsTheCentredPageAndRefusesWhatItCannotDo) {
  Carousel carousel(4);
  carousel.targetValue = carousel.nowPage = 2;
  // Hiding pages before the centre shifts the indexes of the visible ones, so the offset has to
  // make up for it. With pages 2 and 3 left, position 2 modulo 2 is index 0, which is page 2
  // again, and the offset ends at 0.
  ASSERT_EQ(carousel.SetHidden(0, true), Carousel::HideResult::Changed);
  ASSERT_EQ(carousel.SetHidden(1, true), Carousel::HideResult::Changed);
  EXPECT_EQ(carousel.n(), 2);
  EXPECT_EQ(carousel.CentredPage(), 2);
  EXPECT_EQ(carousel.buttonOffset, 0);
  EXPECT_EQ(carousel.ShownAt(3), 3);
  // With two visible pages each odd position shows page 3, so it is the neighbour on both sides of
  // page 2.
  EXPECT_EQ(carousel.ShownAt(1), 3);
  EXPECT_EQ(carousel.SetHidden(0, true), Carousel::HideResult::Unchanged);
  // Neither refusal below changes the carousel; page 2 is the centred one, and with four pages the
  // valid indexes are 0 to 3.
  EXPECT_EQ(carousel.SetHidden(2, true), Carousel::HideResult::CurrentPage);
  EXPECT_EQ(carousel.SetHidden(4, true), Carousel::HideResult::OutOfRange);
  EXPECT_EQ(carousel.SetHidden(-1, true), Carousel::HideResult::OutOfRange);
  EXPECT_EQ(Carousel::HideError(Carousel::HideResult::OutOfRange, 4, 4),
            "SetMainPageButtonHidden: index 4 out of range [0, 4)");
  EXPECT_EQ(Carousel::HideError(Carousel::HideResult::CurrentPage, 2, 4),
            "SetMainPageButtonHidden: cannot set current button hidden");
  // Shown again (a passed challenge): still centred on page 2.
  carousel.targetValue = carousel.nowPage = 3;
  ASSERT_EQ(carousel.CentredPage(), 3);
  // Position 3 must keep showing page 3 while the visible count grows from two to four. With all
  // pages back, positions match page numbers again and position 4 wraps to page 0.
  carousel.SetHidden(0, false);
  carousel.SetHidden(1, false);
  EXPECT_EQ(carousel.CentredPage(), 3);
  EXPECT_EQ(carousel.ShownAt(2), 2);
  EXPECT_EQ(carousel.ShownAt(4), 0);
}

TEST(CarouselGlide, ApproachesByClampedFactorAndSnapsWhenClose) {
  Carousel carousel(4);
  carousel.StartLerp(1);
  // Each call covers a share of the distance left that depends on the frame time. 0.0625 s covers
  // 0.6 of it: 0 goes to 0.6, then 0.6 + 0.4 * 0.6 gives 0.84.
  carousel.Glide(0.0625f);
  EXPECT_FLOAT_EQ(carousel.nowPage, 0.6f);
  carousel.Glide(0.0625f);
  EXPECT_FLOAT_EQ(carousel.nowPage, 0.84f);
  carousel.Glide(0);
  EXPECT_FLOAT_EQ(carousel.nowPage, 0.84f) << "no time, no glide";
  carousel.Glide(1.0f);
  EXPECT_FLOAT_EQ(carousel.nowPage, 1) << "a long frame lands on the target, never beyond";
  // Landing on the target does not end the glide in the same call; the next call finds the
  // distance small enough and clears the flag.
  EXPECT_TRUE(carousel.inLerp);
  carousel.Glide(1.0f / 60);
  EXPECT_FALSE(carousel.inLerp);
  // The span reaches from the start to one position past the target in the direction of travel: 0
  // to 1 gives 0 to 2, and 2 to 0 gives -1 to 2.
  EXPECT_EQ(Carousel::GlideSpan(0, 1).from, 0);
  EXPECT_EQ(Carousel::GlideSpan(0, 1).to, 2);
  EXPECT_EQ(Carousel::GlideSpan(2, 0).from, -1);
  EXPECT_EQ(Carousel::GlideSpan(2, 0).to, 2);
}

}  // namespace
}  // namespace qylvane::menu

namespace qylvane::menu {
namespace {

TEST(CarouselEmpty, WithoutPagesEveryLookupAnswersSafely) {
  Carousel carousel(0);
  EXPECT_EQ(carousel.n(), 0);
  EXPECT_EQ(carousel.PageAt(3), -1);
  EXPECT_EQ(carousel.CentredPage(), -1);
  // Lookups that return a page answer -1 when there is none, while those that return a position
  // fall back to 0.
  EXPECT_EQ(carousel.NearestPosition(0), 0);
  EXPECT_FLOAT_EQ(carousel.NowPosition(0), -1);
  EXPECT_EQ(carousel.SetHidden(0, true), Carousel::HideResult::OutOfRange);
  carousel.Track(1, 2, true);
  // The finger moves 0.5 units, enough to start a drag, so the release below runs its page
  // arithmetic with a count of zero.
  carousel.Move(2.5f, kA, 1.0f / 60, true);
  EXPECT_EQ(carousel.Lose().page, 0);
}

}  // namespace
}  // namespace qylvane::menu
