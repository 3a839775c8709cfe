#include "engine/render/mask_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Pieces thinner than this (in squared drawing units) are slivers of rounding, not area.
constexpr float kMinArea = 1e-9f;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

float SignedArea(std::span<const Vector2> polygon) {
  float twice = 0.0f;
  for (size_t i = 0; i < polygon.size(); ++i) twice += Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
  return twice * 0.5f;
}

// Copies `polygon` counter-clockwise into `out`.
void CounterClockwise(std::span<const Vector2> polygon, std::vector<Vector2>& out) {
  out.assign(polygon.begin(), polygon.end());
  if (SignedArea(out) < 0.0f) std::reverse(out.begin(), out.end());
}

void Bounds(std::span<const Vector2> polygon, Vector2& min, Vector2& max) {
  min = max = polygon.empty() ? Vector2{} : polygon[0];
  for (Vector2 p : polygon) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
}

bool Overlap(Vector2 aMin, Vector2 aMax, Vector2 bMin, Vector2 bMax) {
  return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y;
}

// Splits a convex polygon by the line through a and b: `left` gets the part on its left (inside a
// counter-clockwise edge), `right` the part on its right. Points on the line go to both.
void Split(std::span<const Vector2> polygon, Vector2 a, Vector2 b, std::vector<Vector2>& left,
           std::vector<Vector2>& right) {
  left.clear();
  right.clear();
  const Vector2 edge = b - a;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector2 p = polygon[i];
    const Vector2 q = polygon[(i + 1) % n];
    const float dp = Cross(edge, p - a);
    const float dq = Cross(edge, q - a);
    if (dp >= 0.0f) left.push_back(p);
    if (dp <= 0.0f) right.push_back(p);
    if ((dp > 0.0f && dq < 0.0f) || (dp < 0.0f && dq > 0.0f)) {
      const Vector2 crossing = p + (q - p) * (dp / (dp - dq));
      left.push_back(crossing);
      right.push_back(crossing);
    }
  }
}

// Every point of `polygon` inside (or on) the counter-clockwise convex `outline`.
bool Contains(std::span<const Vector2> outline, std::span<const Vector2> polygon) {
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vector2 a = outline[i];
    const Vector2 edge = outline[(i + 1) % outline.size()] - a;
    for (Vector2 p : polygon)
      if (Cross(edge, p - a) < 0.0f) return false;
  }
  return true;
}

bool HasArea(std::span<const Vector2> polygon) { return polygon.size() >= 3 && SignedArea(polygon) > kMinArea; }

}  // namespace

void MaskClip::Polygons::Add(std::span<const Vector2> polygon) {
  starts.push_back(static_cast<int>(points.size()));
  points.insert(points.end(), polygon.begin(), polygon.end());
}

std::span<const Vector2> MaskClip::Polygons::Piece(int index) const {
  const size_t start = static_cast<size_t>(starts[static_cast<size_t>(index)]);
  const size_t end =
      static_cast<size_t>(index) + 1 < starts.size() ? static_cast<size_t>(starts[index + 1]) : points.size();
  return {points.data() + start, end - start};
}

void MaskClip::ClearMasks() {
  maskPoints_.clear();
  masks_.clear();
}

void MaskClip::AddMask(std::span<const Vector2> outline) {
  CounterClockwise(outline, cut_);
  if (!HasArea(cut_)) return;
  Mask mask;
  mask.start = static_cast<int>(maskPoints_.size());
  mask.count = static_cast<int>(cut_.size());
  Bounds(cut_, mask.min, mask.max);
  maskPoints_.insert(maskPoints_.end(), cut_.begin(), cut_.end());
  masks_.push_back(mask);
}

void MaskClip::IntersectInto(std::span<const Vector2> polygon, const Mask& mask, std::vector<Vector2>& out) {
  out.assign(polygon.begin(), polygon.end());
  const std::span<const Vector2> outline = Outline(mask);
  for (size_t i = 0; i < outline.size() && out.size() >= 3; ++i) {
    Split(out, outline[i], outline[(i + 1) % outline.size()], left_, right_);
    out.swap(left_);
  }
  if (!HasArea(out)) out.clear();
}

void MaskClip::SubtractInto(std::span<const Vector2> polygon, const Mask& mask, Polygons& out) {
  Vector2 min, max;
  Bounds(polygon, min, max);
  if (!Overlap(min, max, mask.min, mask.max)) {
    out.Add(polygon);
    return;
  }
  // Peel off, edge by edge, what lies beyond each of the mask's edges; what is left at the end is
  // inside the mask and goes.
  cut_.assign(polygon.begin(), polygon.end());
  const std::span<const Vector2> outline = Outline(mask);
  for (size_t i = 0; i < outline.size() && cut_.size() >= 3; ++i) {
    Split(cut_, outline[i], outline[(i + 1) % outline.size()], left_, right_);
    if (HasArea(right_)) out.Add(right_);
    cut_.swap(left_);
  }
}

void MaskClip::SubtractMasks(Polygons& from, Polygons& to, int maskEnd) {
  for (int m = 0; m < maskEnd; ++m) {
    to.Clear();
    for (int i = 0; i < from.Count(); ++i) SubtractInto(from.Piece(i), masks_[static_cast<size_t>(m)], to);
    std::swap(from, to);
  }
}

void MaskClip::Clip(std::span<const Vector2> polygon, Keep keep) {
  pieces_.Clear();
  keptWhole_ = false;
  CounterClockwise(polygon, subject_);
  if (!HasArea(subject_)) return;
  Vector2 min, max;
  Bounds(subject_, min, max);
  bool reached = false;
  for (const Mask& mask : masks_) reached = reached || Overlap(min, max, mask.min, mask.max);
  if (!reached) {
    if (keep == Keep::Outside) {
      pieces_.Add(subject_);
      keptWhole_ = true;
    }
    return;
  }
  // Wholly inside one mask: all of it is inside, nothing outside.
  for (const Mask& mask : masks_) {
    if (!Contains(Outline(mask), subject_)) continue;
    if (keep == Keep::Inside) {
      pieces_.Add(subject_);
      keptWhole_ = true;
    }
    return;
  }

  if (keep == Keep::Outside) {
    scratchA_.Clear();
    scratchA_.Add(subject_);
    SubtractMasks(scratchA_, scratchB_, maskCount());
    for (int i = 0; i < scratchA_.Count(); ++i) pieces_.Add(scratchA_.Piece(i));
    return;
  }
  // The union without overlaps: each mask's part, less what the masks before it already cover.
  for (int m = 0; m < maskCount(); ++m) {
    const Mask& mask = masks_[static_cast<size_t>(m)];
    if (!Overlap(min, max, mask.min, mask.max)) continue;
    IntersectInto(subject_, mask, inside_);
    if (inside_.empty()) continue;
    scratchA_.Clear();
    scratchA_.Add(inside_);
    SubtractMasks(scratchA_, scratchB_, m);
    for (int i = 0; i < scratchA_.Count(); ++i) pieces_.Add(scratchA_.Piece(i));
  }
}

}  // namespace engine
