// Draws a polyline through its points (in world space, or in its transform's space) as a strip of one
// width in world units, its colour running from the start colour to the end colour along the
// line's length, times the material's colour.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with points at the origin or drops points from the end; a negative count reads as 0.
  void SetPositionCount(int count);
  const std::vector<Vector3>& positions() const { return positions_; }
  // Ignored for an index outside the current count.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  // Replaces every point (the count becomes the span's size).
  void SetPositions(std::span<const Vector3> positions);
  // Makes room for `count` points, so that a pooled line given its points in play does not allocate.
  void ReservePositions(int count) { positions_.reserve(count > 0 ? static_cast<size_t>(count) : 0); }

  // On (the default): points are world positions. Off: points are in this transform's space.
  bool useWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }

  Color startColor() const { return startColor_; }
  Color endColor() const { return endColor_; }
  void SetStartColor(Color color) { startColor_ = color; }
  void SetEndColor(Color color) { endColor_ = color; }
  // In world units, the same along the whole line.
  float width() const { return width_; }
  void SetWidth(float width) { width_ = width; }

  // The points in world space.
  std::vector<Vector3> WorldPositions() const;
  // One colour per point: start to end colour by the fraction of the line's length up to the point
  // (by index when the line has no length).
  std::vector<Color> PointColors(std::span<const Vector3> worldPoints) const;
  // The same into `out`, reusing its storage, for a draw pass that runs every frame.
  void WorldPositions(std::vector<Vector3>& out) const;
  void PointColors(std::span<const Vector3> worldPoints, std::vector<Color>& out) const;

 private:
  std::vector<Vector3> positions_;
  bool useWorldSpace_ = true;
  Color startColor_ = Color::White();
  Color endColor_ = Color::White();
  float width_ = 0.1f;
};

}  // namespace engine
