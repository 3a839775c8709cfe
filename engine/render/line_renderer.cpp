#include "engine/render/line_renderer.h"

#include "engine/core/transform.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) { positions_.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3{};
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) { positions_.assign(positions.begin(), positions.end()); }

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace_) return positions_;
  const Transform::Matrix& m = transform().localToWorldMatrix();
  std::vector<Vector3> world;
  world.reserve(positions_.size());
  for (Vector3 p : positions_) world.push_back(m.MultiplyPoint(p));
  return world;
}

std::vector<Color> LineRenderer::PointColors(std::span<const Vector3> worldPoints) const {
  std::vector<float> along(worldPoints.size(), 0.0f);
  for (size_t i = 1; i < worldPoints.size(); ++i) {
    Vector3 d = worldPoints[i] - worldPoints[i - 1];
    along[i] = along[i - 1] + Vector2{d.x, d.y}.Magnitude();
  }
  float total = along.empty() ? 0.0f : along.back();
  std::vector<Color> colors;
  colors.reserve(worldPoints.size());
  for (size_t i = 0; i < worldPoints.size(); ++i) {
    float t = total > 0 ? along[i] / total
                        : (worldPoints.size() > 1 ? static_cast<float>(i) / static_cast<float>(worldPoints.size() - 1) : 0.0f);
    colors.push_back(Color::Lerp(startColor_, endColor_, t));
  }
  return colors;
}

}  // namespace engine
