/*
 * Holds a line's points and derives from them the world positions and per-point colours used to
 * draw it. PointColors measures the points it is given, so passing it the output of WorldPositions
 * makes the colours follow world lengths, with the transform's scale included. The forms that
 * return a vector wrap those that fill the caller's.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/transform.h"

namespace engine {

namespace {

// On screen, depth does not count.
float SegmentLength(std::span<const Vector3> points, size_t i) {
  // Needs i >= 1, as it measures back to the point before.
  Vector3 d = points[i] - points[i - 1];
  return Vector2{d.x, d.y}.Magnitude();
}

}  // namespace

void LineRenderer::SetPositionCount(int count) { positions_.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3{};
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
  positions_.assign(positions.begin(), positions.end());
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  std::vector<Vector3> world;
  WorldPositions(world);
  return world;
}

void LineRenderer::WorldPositions(std::vector<Vector3>& out) const {
  // Clearing keeps the vector's capacity, so a caller that passes the same one again allocates
  // only when the line has grown.
  out.clear();
  if (useWorldSpace_) {
    out.assign(positions_.begin(), positions_.end());
    return;
  }
  const Transform::Matrix& m = transform().localToWorldMatrix();
  for (Vector3 p : positions_) out.push_back(m.MultiplyPoint(p));
}

std::vector<Color> LineRenderer::PointColors(std::span<const Vector3> worldPoints) const {
  std::vector<Color> colors;
  PointColors(worldPoints, colors);
  return colors;
}

// Takes two passes, as the total length must be known before any fraction of it. Points at x = 0,
// 1 and 4 give a total of 4 and fractions 0, 0.25 and 1.
void LineRenderer::PointColors(std::span<const Vector3> worldPoints, std::vector<Color>& out) const {
  out.clear();
  float total = 0.0f;
  for (size_t i = 1; i < worldPoints.size(); ++i) total += SegmentLength(worldPoints, i);
  float along = 0.0f;
  for (size_t i = 0; i < worldPoints.size(); ++i) {
    if (i > 0) along += SegmentLength(worldPoints, i);
    // Three points in one place have no length and get 0, 0.5 and 1 by index; a lone point gets
    // the start colour, which also avoids dividing by zero.
    float t = total > 0 ? along / total
                        : (worldPoints.size() > 1 ? static_cast<float>(i) / static_cast<float>(worldPoints.size() - 1)
                                                  : 0.0f);
    out.push_back(Color::Lerp(startColor_, endColor_, t));
  }
}

}  // namespace engine
