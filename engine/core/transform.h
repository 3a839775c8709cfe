// The placement every GameObject carries as its first component: local position, rotation about z
// (degrees) and non-uniform scale, composed through all ancestors into a world placement. The world is
// flat: x and y are placed by a 2D affine map, z is carried along (offset and scaled) for draw order.
// World maps are cached and recomputed only after a change above or at the transform.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform : public Component {
 public:
  // x' = a*x + c*y + tx, y' = b*x + d*y + ty, z' = zScale*z + tz.
  struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float zScale = 1, tz = 0;

    Vector3 MultiplyPoint(Vector3 p) const {
      return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, zScale * p.z + tz};
    }
    // Ignores the translation (for directions and offsets).
    Vector3 MultiplyVector(Vector3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, zScale * v.z}; }
    Matrix operator*(const Matrix& o) const;
    // The inverse map; a singular map (a scale of 0) gives the zero map rather than infinities.
    Matrix Inverse() const;
  };

  // The parent object's transform; null for a root.
  ~Transform() override;

  Transform* parent() const;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 position);
  float localRotationZ() const { return localRotationZ_; }
  void SetLocalRotationZ(float degrees);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale);
  // Turns by `degrees` about z (counter-clockwise for positive angles).
  void Rotate(float degrees) { SetLocalRotationZ(localRotationZ_ + degrees); }

  Vector3 position() const;
  void SetPosition(Vector3 position);
  // The sum of the rotations of this transform and its ancestors.
  float rotationZ() const;
  void SetRotationZ(float degrees);
  // The world scale along this transform's own (world-rotated) axes; exact unless an ancestor's
  // non-uniform scale shears it after a rotation, in which case it is the diagonal of that map.
  Vector3 lossyScale() const;

  const Matrix& localToWorldMatrix() const;
  Matrix worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }
  Vector3 TransformVector(Vector3 local) const { return localToWorldMatrix().MultiplyVector(local); }

  // Moves the object under `parent` (null: to the roots). With worldPositionStays the world position,
  // rotation and scale are kept (local values recomputed); otherwise the local values are kept.
  // False when GameObject::SetParent refuses the move.
  bool SetParent(Transform* parent, bool worldPositionStays);

  // Marks the cached world map of this transform and its subtree stale. Called by every change of
  // local placement and of parent; no need to call it otherwise.
  void MarkDirty();

 protected:
  // After this transform changed parent, or replaced another transform on its object.
  virtual void HierarchyChanged() {}

 private:
  friend class GameObject;
  void MarkDirtyForced();
  Matrix LocalMatrix() const;
  // Records this clean transform in its parent's list of clean children, leaving an older parent's.
  void ListAsClean(const Transform& parent) const;
  void Unlist() const;

  Vector3 localPosition_{};
  float localRotationZ_ = 0.0f;
  Vector3 localScale_{1.0f, 1.0f, 1.0f};
  mutable Matrix world_{};
  mutable float worldRotationZ_ = 0.0f;
  mutable bool dirty_ = true;
  // The children whose maps are clean, so that a change here walks only those rather than every child
  // (a canvas holds the whole chart's segments and notes); `listedIn_` is the list holding this one.
  mutable std::vector<const Transform*> cleanChildren_;
  mutable const Transform* listedIn_ = nullptr;
};

}  // namespace engine
