#include "engine/core/transform.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"

namespace engine {

namespace {

// Sine and cosine with quarter turns exact, so that right-angle rotations leave no rounding dust.
void SinCos(float degrees, float& s, float& c) {
  double turns = std::fmod(static_cast<double>(degrees), 360.0);
  if (turns < 0) turns += 360.0;
  if (turns == 0.0) {
    s = 0, c = 1;
  } else if (turns == 90.0) {
    s = 1, c = 0;
  } else if (turns == 180.0) {
    s = 0, c = -1;
  } else if (turns == 270.0) {
    s = -1, c = 0;
  } else {
    double r = turns * std::numbers::pi / 180.0;
    s = static_cast<float>(std::sin(r));
    c = static_cast<float>(std::cos(r));
  }
}

}  // namespace

Transform::Matrix Transform::Matrix::operator*(const Matrix& o) const {
  Matrix m;
  m.a = a * o.a + c * o.b;
  m.b = b * o.a + d * o.b;
  m.c = a * o.c + c * o.d;
  m.d = b * o.c + d * o.d;
  m.tx = a * o.tx + c * o.ty + tx;
  m.ty = b * o.tx + d * o.ty + ty;
  m.zScale = zScale * o.zScale;
  m.tz = zScale * o.tz + tz;
  return m;
}

Transform::Matrix Transform::Matrix::Inverse() const {
  Matrix m;
  float det = a * d - b * c;
  if (det == 0.0f || !std::isfinite(det)) {
    m.a = m.b = m.c = m.d = m.tx = m.ty = 0;
  } else {
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
  }
  if (zScale == 0.0f) {
    m.zScale = 0, m.tz = 0;
  } else {
    m.zScale = 1.0f / zScale;
    m.tz = -tz / zScale;
  }
  return m;
}

Transform::~Transform() {
  Unlist();
  for (const Transform* child : cleanChildren_)
    if (child->listedIn_ == this) child->listedIn_ = nullptr;
}

void Transform::Unlist() const {
  if (!listedIn_) return;
  auto& list = listedIn_->cleanChildren_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == this) {
      list[i] = list.back();
      list.pop_back();
      break;
    }
  listedIn_ = nullptr;
}

void Transform::ListAsClean(const Transform& parent) const {
  if (listedIn_ == &parent) return;
  Unlist();
  parent.cleanChildren_.push_back(this);
  listedIn_ = &parent;
}

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetLocalPosition(Vector3 position) {
  localPosition_ = position;
  MarkDirty();
}

void Transform::SetLocalRotationZ(float degrees) {
  localRotationZ_ = degrees;
  MarkDirty();
}

void Transform::SetLocalScale(Vector3 scale) {
  localScale_ = scale;
  MarkDirty();
}

Vector3 Transform::position() const {
  const Matrix& m = localToWorldMatrix();
  return {m.tx, m.ty, m.tz};
}

void Transform::SetPosition(Vector3 position) {
  Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(position) : position);
}

float Transform::rotationZ() const {
  localToWorldMatrix();
  return worldRotationZ_;
}

void Transform::SetRotationZ(float degrees) {
  Transform* p = parent();
  SetLocalRotationZ(p ? degrees - p->rotationZ() : degrees);
}

Vector3 Transform::lossyScale() const {
  const Matrix& m = localToWorldMatrix();
  float s, c;
  SinCos(worldRotationZ_, s, c);
  // Undo the world rotation; what is left is scale (and shear, which the diagonal ignores).
  return {c * m.a + s * m.b, -s * m.c + c * m.d, m.zScale};
}

Transform::Matrix Transform::LocalMatrix() const {
  float s, c;
  SinCos(localRotationZ_, s, c);
  Matrix m;
  m.a = c * localScale_.x;
  m.b = s * localScale_.x;
  m.c = -s * localScale_.y;
  m.d = c * localScale_.y;
  m.tx = localPosition_.x;
  m.ty = localPosition_.y;
  m.zScale = localScale_.z;
  m.tz = localPosition_.z;
  return m;
}

const Transform::Matrix& Transform::localToWorldMatrix() const {
  if (dirty_) {
    if (const Transform* p = parent()) {
      world_ = p->localToWorldMatrix() * LocalMatrix();
      worldRotationZ_ = p->worldRotationZ_ + localRotationZ_;
      ListAsClean(*p);
    } else {
      world_ = LocalMatrix();
      worldRotationZ_ = localRotationZ_;
    }
    dirty_ = false;
  }
  return world_;
}

// A clean transform always has a clean parent (a world map is computed from the parent's), so a dirty
// transform's subtree is already dirty and the walk can stop there.
// Only clean children can need marking, and each of them is in `cleanChildren_`.
void Transform::MarkDirty() {
  if (dirty_) return;
  dirty_ = true;
  for (const Transform* child : cleanChildren_) {
    child->listedIn_ = nullptr;
    const_cast<Transform*>(child)->MarkDirty();
  }
  cleanChildren_.clear();
}

// Every child, listed or not: after a change of parent or of the transform object itself the lists
// may not cover them.
void Transform::MarkDirtyForced() {
  dirty_ = true;
  for (const Transform* child : cleanChildren_)
    if (child->listedIn_ == this) child->listedIn_ = nullptr;
  cleanChildren_.clear();
  for (GameObject* child : gameObject().children()) child->transform().MarkDirty();
  HierarchyChanged();
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
  return gameObject().SetParent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

}  // namespace engine
