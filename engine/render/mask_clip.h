// Cuts convex polygons by convex masks, so that a sprite can be drawn only inside or only outside the
// masks: what stays visible comes out as convex pieces, ready to be drawn as triangle fans. The masks
// are set once per pass and every masked sprite is cut against them; buffers are kept between calls, so
// that steady drawing allocates nothing.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class MaskClip {
 public:
  enum class Keep {
    // The parts inside the union of the masks.
    Inside,
    // The parts outside every mask.
    Outside,
  };

  void ClearMasks();
  // Adds a convex mask outline of either winding; fewer than three points, or no area, masks nothing.
  void AddMask(std::span<const Vector2> outline);
  int maskCount() const { return static_cast<int>(masks_.size()); }

  // Cuts the convex `polygon` (either winding) and keeps the pieces as `keep` says; the pieces are
  // counter-clockwise and do not overlap. Pieces with no area are dropped.
  void Clip(std::span<const Vector2> polygon, Keep keep);
  int pieceCount() const { return static_cast<int>(pieces_.starts.size()); }
  std::span<const Vector2> piece(int index) const { return pieces_.Piece(index); }
  // The last Clip kept the polygon whole: no mask reached it (outside), or one mask holds all of it
  // (inside).
  bool keptWhole() const { return keptWhole_; }

 private:
  // Convex polygons stored one after another in one buffer.
  struct Polygons {
    std::vector<Vector2> points;
    std::vector<int> starts;
    void Clear() {
      points.clear();
      starts.clear();
    }
    void Add(std::span<const Vector2> polygon);
    int Count() const { return static_cast<int>(starts.size()); }
    std::span<const Vector2> Piece(int index) const;
  };
  struct Mask {
    int start = 0;
    int count = 0;
    Vector2 min, max;
  };
  std::span<const Vector2> Outline(const Mask& mask) const {
    return {maskPoints_.data() + mask.start, static_cast<size_t>(mask.count)};
  }

  // Appends to `out` the pieces of `polygon` that lie outside `mask`.
  void SubtractInto(std::span<const Vector2> polygon, const Mask& mask, Polygons& out);
  // `polygon` cut to the inside of `mask` into `out` (left empty when nothing is inside).
  void IntersectInto(std::span<const Vector2> polygon, const Mask& mask, std::vector<Vector2>& out);
  // Every piece of `from` with the masks [0, maskEnd) taken away, into `to`.
  void SubtractMasks(Polygons& from, Polygons& to, int maskEnd);

  std::vector<Vector2> maskPoints_;
  std::vector<Mask> masks_;
  Polygons pieces_;
  Polygons scratchA_;
  Polygons scratchB_;
  std::vector<Vector2> subject_;
  std::vector<Vector2> left_;
  std::vector<Vector2> right_;
  std::vector<Vector2> cut_;
  std::vector<Vector2> inside_;
  bool keptWhole_ = false;
};

}  // namespace engine
