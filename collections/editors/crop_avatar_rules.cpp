/*
 * Turns touches or wheel notches into a zoom and an offset of the picture. Update waits for a
 * touch that begins inside the frame, then compares each call's positions with those remembered
 * from the previous one. Pinch and Wheel both end in Zoom, which limits zoom and offset together.
 * GetPosition turns the result into fractions for the card, and Place turns those fractions into
 * anchors.
 */
#include "collections/editors/crop_avatar_rules.h"

#include <algorithm>
#include <cmath>

namespace qylvane {

namespace {
float Distance(CropAvatarRules::Point a, CropAvatarRules::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
CropAvatarRules::Point Mid(CropAvatarRules::Point a, CropAvatarRules::Point b) {
  return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
}
}  // namespace

void CropAvatarRules::Remember(const std::vector<Touch>& touches) {
  last_.clear();
  for (const Touch& t : touches) last_[t.id] = t.position;
}

bool CropAvatarRules::Update(const std::vector<Touch>& touches, const Inside& inside) {
  if (!onMove_) {
    const bool starts = std::any_of(touches.begin(), touches.end(),
                                    [&inside](const Touch& t) { return t.began && inside(t.position); });
    if (!starts) return false;
    // The starting call only records positions, since there is nothing yet to measure a movement
    // from.
    onMove_ = true;
    Remember(touches);
    return false;
  }
  // A finger that was not there in the previous call has no old position, so it sits out this one
  // and joins through Remember.
  std::vector<const Touch*> tracked;
  for (const Touch& t : touches) {
    if (last_.count(t.id)) tracked.push_back(&t);
  }
  if (tracked.empty()) {
    onMove_ = false;
    last_.clear();
    return false;
  }
  bool moved = false;
  if (tracked.size() >= 2) {
    moved = Pinch(last_[tracked[0]->id], last_[tracked[1]->id], tracked[0]->position, tracked[1]->position);
  } else if (s_ > 1.0f) {
    const Touch& t = *tracked[0];
    // Pixels become canvas units by dividing by k_: at k_ 0.5, a 20-pixel drag moves the picture
    // 40 units. At zoom 2 the offset stays within 451 units either way.
    const float b = Bound(s_);
    x_ = std::clamp(x_ + (t.position.x - last_[t.id].x) / k_, -b, b);
    y_ = std::clamp(y_ + (t.position.y - last_[t.id].y) / k_, -b, b);
    moved = true;
  }
  Remember(touches);
  return moved;
}

bool CropAvatarRules::Pinch(Point oldA, Point oldB, Point newA, Point newB) {
  const float oldD = Distance(oldA, oldB);
  const float newD = Distance(newA, newB);
  // A zero distance would give a zero or infinite ratio; the negated tests reject NaN as well.
  if (!(oldD > 0.0f) || !(newD > 0.0f)) return false;
  return Zoom(newD / oldD, Mid(oldA, oldB), Mid(newA, newB));
}

bool CropAvatarRules::Zoom(float ratio, Point oldMid, Point newMid) {
  // The formulas use the limited zoom, so at the limit further spreading does not push the picture
  // away. Example with k_ 1, zoom 1, offset 0, ratio 2 and both midpoints 100 right of the centre:
  // x = 100 + 2 * (0 - 100) = -100.
  const float s = std::clamp(s_ * ratio, kMinZoom, kMaxZoom);
  // The picture point under the old midpoint stays under the new one.
  float x = (newMid.x - centre_.x) / k_ + (s / s_) * (x_ - (oldMid.x - centre_.x) / k_);
  float y = (newMid.y - centre_.y) / k_ + (s / s_) * (y_ - (oldMid.y - centre_.y) / k_);
  const float b = Bound(s);
  s_ = s;
  x_ = std::clamp(x, -b, b);
  y_ = std::clamp(y, -b, b);
  return true;
}

bool CropAvatarRules::Wheel(float notches, Point pointer, const Inside& inside) {
  if (onMove_ || notches == 0.0f || !inside(pointer)) return false;
  // Two notches up multiply the zoom by 1.21, and a negative count shrinks it.
  return Zoom(std::pow(kWheelStep, notches), pointer, pointer);
}

CropAvatarRules::Position CropAvatarRules::GetPosition() const {
  // At zoom 1 the bound is 0, and the division below would fail.
  if (!(s_ > 1.0f)) return {0.0f, 0.0f, 1.0f};
  const float b = Bound(s_);
  // Maps -b..b to 0..1, with 0.5 as the centre: at zoom 2, an offset of 225.5 out of 451 gives
  // 0.75.
  return {x_ / b * 0.5f + 0.5f, y_ / b * 0.5f + 0.5f, s_};
}

CropAvatarRules::Anchors CropAvatarRules::Place(const Position& p) {
  if (!(p.zoom > 1.0f)) return {{0.0f, 0.0f}, {1.0f, 1.0f}};
  const float s = p.zoom;
  // The anchors span the zoom. For relX 0.75 at zoom 2 they run from -0.25 to 1.75, whose middle
  // is 0.25 of a frame right of the centre, the same 225.5 units.
  return {{(1.0f - s) * (1.0f - p.relX), (1.0f - s) * (1.0f - p.relY)},
          {p.relX * (s - 1.0f) + 1.0f, p.relY * (s - 1.0f) + 1.0f}};
}

}  // namespace qylvane
