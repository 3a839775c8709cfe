// The main menu's carousel as plain state and rules, without a scene: where the pages stand (a real
// position in pages, gliding to a whole target), which page each position shows once some pages are
// hidden (positions wrap round the visible pages, shifted by `buttonOffset`), the tracked touch with
// its drag, the five-slot ring of drag speeds that decides a release, and the hold on the settled
// centre page. Touch positions are in tenths of the screen height. The menu's component feeds it the
// frame's touch and delta and acts on what it answers (sounds, glides, clicks).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qylvane::menu {

class Carousel {
 public:
  // A press on the settled centre page clicks it after this long.
  static constexpr float kHoldingTime = 0.5f;
  // Within this many pages of its target the carousel counts as settled.
  static constexpr float kSettled = 0.03f;
  // A touch becomes a drag once it moved this far (a hundredth of the screen height).
  static constexpr float kDragStart = 0.1f;
  // A release faster than this (tenths of the screen height per second) turns one page.
  static constexpr float kFlickSpeed = 1.0f;
  static constexpr int kSpeedSlots = 5;

  // Nearest whole number, halves to the even one.
  static int Round(float value);
  // The remainder in [0, n) for n > 0.
  static int Mod(int value, int n);
  // A touch's horizontal place in tenths of the screen height.
  static float TouchPos(float x, float width, float height) { return 10.0f * (width / height) * (x / width); }
  // Tenths of the screen height in one screen width.
  static float Aspect(float width, float height) { return 10.0f * width / height; }

  enum class Sound { None, Left, Right };
  struct Release {
    int page = 0;
    Sound sound = Sound::None;
  };
  enum class Step { None, DragStarted, HoldFired };

  explicit Carousel(int pageCount = 0);

  int pageCount() const { return static_cast<int>(hidden_.size()); }
  // Visible pages.
  int n() const { return static_cast<int>(filtered_.size()); }
  bool Hidden(int page) const { return page >= 0 && page < pageCount() && hidden_[page]; }
  // The visible page indices in page order.
  const std::vector<int>& filtered() const { return filtered_; }

  // The page index held at `position` of the visible list (position mod n); -1 without visible pages.
  int PageAt(int position) const;
  // The page that carousel position `position` shows (buttonOffset applied).
  int ShownAt(int position) const { return PageAt(position + buttonOffset); }
  // The centred position (the rounded target) and its page.
  int Centre() const { return Round(targetValue); }
  int CentredPage() const { return ShownAt(Centre()); }
  bool Settled() const;

  // The position nearest to the current target that shows `page`; the centre when it is hidden. Ties
  // do not wrap.
  int NearestPosition(int page) const;
  // Where `page` stands from the centre now, in page widths (0 centred); -1 when hidden or unknown.
  float NowPosition(int page) const;

  enum class HideResult { Changed, Unchanged, OutOfRange, CurrentPage };
  // Hides or shows a page, keeping the centred page where it is by moving buttonOffset.
  HideResult SetHidden(int page, bool hidden);
  static std::string HideError(HideResult result, int page, int pageCount);

  // A touch starts being tracked at `pos`; `onPageButton`: it pressed a page button view.
  void Track(int fingerId, float pos, bool onPageButton);
  // The tracked touch at `pos` this frame; `a` = Aspect(w, h), `dt` the frame's game time.
  // `onPageButton`: the selected UI element is still a page button view.
  Step Move(float pos, float a, float dt, bool onPageButton);
  // The tracked touch is gone. A drag in progress ends: the page to glide to and the sound to play.
  // Without a drag, none (page = centre, no sound) and `dragEnded` false.
  Release Lose(bool* dragEnded = nullptr);
  // The glide's target; the caller builds the page buttons first.
  void StartLerp(int page);
  // One frame of the glide.
  void Glide(float dt);
  // The mean of the recorded speeds, unset slots skipped; 0 when none is set.
  float MeanSpeed() const;

  // The positions that need page buttons for a glide from the centre `c` to `e`: from c to one beyond
  // e (toward it); just c when they are equal. Inclusive.
  struct Span {
    int from = 0;
    int to = 0;
  };
  static Span GlideSpan(int c, int e);

  float nowPage = 0;
  float targetValue = 0;
  bool inLerp = true;
  int buttonOffset = 0;
  int fingerId = -1;
  float startPage = 0;
  float startPos = 0;
  float nowPos = 0;
  float lastPos = 0;
  bool isMoving = false;
  std::array<float, kSpeedSlots> moveRec{};
  int moveRecIndex = 0;
  float holdingTime = -1;

 private:
  void Rebuild();
  // Position of `page` in the visible list; -1 when hidden or unknown.
  int FilteredPosition(int page) const;

  std::vector<bool> hidden_;
  std::vector<int> filtered_;
};

}  // namespace qylvane::menu
