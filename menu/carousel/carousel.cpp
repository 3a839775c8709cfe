/*
 * Turns a tracked touch into page movement and maps positions to visible pages. A touch goes
 * through Track, then Move each frame, then Lose, which only picks a page; the glide begins once
 * StartLerp is called and Glide is then run per frame. Drag and glide both write nowPage, so a
 * starting drag clears inLerp. Centre and ShownAt work from targetValue, so the centred page does
 * not change while a finger drags.
 */
#include "menu/carousel/carousel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/text/rounding.h"

namespace qylvane::menu {

namespace {

// NaN marks an empty speed slot, since 0 is a real speed of a resting finger.
constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();

}  // namespace

int Carousel::Round(float value) { return engine::RoundHalfToEvenToInt(value); }

int Carousel::Mod(int value, int n) {
  if (n <= 0) return 0;
  // The remainder takes the sign of `value`: -1 % 5 is -1, which becomes 4.
  const int r = value % n;
  return r < 0 ? r + n : r;
}

Carousel::Carousel(int pageCount) : hidden_(static_cast<size_t>(std::max(pageCount, 0)), false) {
  moveRec.fill(kUnset);
  Rebuild();
}

void Carousel::Rebuild() {
  filtered_.clear();
  for (int page = 0; page < pageCount(); ++page)
    if (!hidden_[page]) filtered_.push_back(page);
}

int Carousel::PageAt(int position) const { return filtered_.empty() ? -1 : filtered_[Mod(position, n())]; }

bool Carousel::Settled() const { return std::fabs(nowPage - targetValue) <= kSettled; }

int Carousel::FilteredPosition(int page) const {
  for (int i = 0; i < n(); ++i)
    if (filtered_[i] == page) return i;
  return -1;
}

int Carousel::NearestPosition(int page) const {
  const int t = Centre();
  const int c = FilteredPosition(page);
  if (c < 0) return t;
  const int count = n();
  const int d = Mod(t + buttonOffset, count);
  const int e = std::abs(c - d);
  // The way round the end of the list is shorter. With 5 pages, t = 0, no offset and c = 4: e = 4
  // and count - e = 1, so the answer is 0 + (4 - 5) = -1, which wraps to index 4.
  if (count - e < e) return d < c ? t + (e - count) : t + (count - e);
  return t + c - d;
}

float Carousel::NowPosition(int page) const {
  const int a = FilteredPosition(page);
  if (a < 0) return -1;
  const auto count = static_cast<float>(n());
  float c = std::fmod(nowPage + static_cast<float>(buttonOffset), count);
  if (c < 0) c += count;
  // Past the last page the first one comes up on the right: with 5 pages and c = 4.7 it stands at
  // 0.3, not -4.7.
  if (a == 0 && c > count - 1) return count - c;
  return static_cast<float>(a) - c;
}

Carousel::HideResult Carousel::SetHidden(int page, bool hidden) {
  if (page < 0 || page >= pageCount()) return HideResult::OutOfRange;
  if (hidden_[page] == hidden) return HideResult::Unchanged;
  const int c = Centre();
  const int current = ShownAt(c);
  if (page == current) return HideResult::CurrentPage;
  hidden_[page] = hidden;
  Rebuild();
  // The target stays put and the offset absorbs the change, so no glide results. Hiding page 0 of
  // 5 with position 2 centred makes the list 1, 2, 3, 4; position 2 would show page 3, and offset
  // -1 brings page 2 back.
  const int step = buttonOffset < 0 ? 1 : -1;
  // The centred page is visible, so some offset within one round of the list shows it.
  for (int tries = 0; ShownAt(c) != current && tries <= pageCount(); ++tries) buttonOffset += step;
  return HideResult::Changed;
}

std::string Carousel::HideError(HideResult result, int page, int pageCount) {
  switch (result) {
    case HideResult::OutOfRange:
      return "SetMainPageButtonHidden: index " + std::to_string(page) + " out of range [0, " +
             std::to_string(pageCount) + ")";
    case HideResult::CurrentPage: return "SetMainPageButtonHidden: cannot set current button hidden";
    default: return {};
  }
}

void Carousel::Track(int finger, float pos, bool onPageButton) {
  fingerId = finger;
  startPos = pos;
  holdingTime = Settled() && onPageButton ? kHoldingTime : -1;
}

Carousel::Step Carousel::Move(float pos, float a, float dt, bool onPageButton) {
  nowPos = pos;
  if (isMoving) {
    // One screen width of finger travel is one page, and moving left raises nowPage.
    if (a > 0) nowPage = startPage - (pos - startPos) / a;
    // A frame without time says nothing of the speed.
    if (dt > 0) {
      moveRec[moveRecIndex] = (pos - lastPos) / dt;
      moveRecIndex = (moveRecIndex + 1) % kSpeedSlots;
    }
    lastPos = pos;
    return Step::None;
  }
  if (std::fabs(pos - startPos) > kDragStart) {
    // Measuring restarts here, so the page does not jump by the distance that made the touch a
    // drag.
    startPos = lastPos = pos;
    isMoving = true;
    startPage = nowPage;
    moveRec.fill(kUnset);
    inLerp = false;
    return Step::DragStarted;
  }
  if (holdingTime > 0) {
    if (!onPageButton) {
      // Leaving the button disarms the hold for the rest of this touch; coming back does not
      // restart it.
      holdingTime = -1;
      return Step::None;
    }
    holdingTime -= dt;
    if (holdingTime <= 0) return Step::HoldFired;
  }
  return Step::None;
}

float Carousel::MeanSpeed() const {
  float sum = 0;
  int count = 0;
  for (float speed : moveRec) {
    if (std::isnan(speed)) continue;
    sum += speed;
    ++count;
  }
  return count == 0 ? 0 : sum / static_cast<float>(count);
}

Carousel::Release Carousel::Lose(bool* dragEnded) {
  fingerId = -1;
  if (dragEnded) *dragEnded = isMoving;
  if (!isMoving) return {Centre(), Sound::None};
  isMoving = false;
  const int s = Round(startPage);
  int e = Round(nowPage);
  // Speed counts only when the drag rounds back to its starting page. From page 2, 2.3 with a mean
  // of -1.5 turns to 3, while 2.7 gives 3 at any speed.
  if (e == s) {
    const float mean = MeanSpeed();
    if (mean < -kFlickSpeed) {
      e = s + 1;
    } else if (mean > kFlickSpeed) {
      e = s - 1;
    } else {
      return {s, Sound::None};
    }
  }
  return {e, e < s ? Sound::Left : (e > s ? Sound::Right : Sound::None)};
}

void Carousel::StartLerp(int page) {
  inLerp = true;
  targetValue = static_cast<float>(page);
}

void Carousel::Glide(float dt) {
  if (!inLerp) return;
  if (std::fabs(nowPage - targetValue) > 0.001f) {
    // At 1/60 s this covers 0.16 of the remaining way; the clamp keeps a long frame from
    // overshooting.
    nowPage += (targetValue - nowPage) * std::clamp(dt * 0.16f * 60.0f, 0.0f, 1.0f);
  } else {
    nowPage = targetValue;
    inLerp = false;
  }
}

Carousel::Span Carousel::GlideSpan(int c, int e) {
  if (e == c) return {c, c};
  // From 2 to 4 the span is 2 to 5; from 2 to 0 it is -1 to 2.
  const int f = e > c ? e + 1 : e - 1;
  return {std::min(c, f), std::max(c, f)};
}

}  // namespace qylvane::menu
