/*
 * Reads and writes transform and sprite renderer properties as a `Vector4`, with `Fits` guarding
 * both directions. Position, scale and rotation kinds need a transform, and sprite kinds need a
 * sprite renderer. Any other kind is refused: it reads as an empty value and writes nothing.
 */
#include "ui/tween_property.h"

#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"

namespace qylvane {

namespace {

using engine::Color;
using engine::Vector3;
using engine::Vector4;

Vector4 FromVector3(Vector3 v) { return {v.x, v.y, v.z, 0}; }
Vector3 ToVector3(Vector4 v) { return {v.x, v.y, v.z}; }
// A full colour carries its alpha in w, unlike `SpriteAlpha`, which uses x.
Vector4 FromColor(Color c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(Vector4 v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

// The `dynamic_cast` result here is what the `static_cast`s in `Read` and `Write` rely on, so a
// kind must be tied to the same class in all three switches.
bool TweenProperty::Fits(Kind kind, const engine::Component* target) {
  if (!target) return false;
  switch (kind) {
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::Scale:
    case Kind::LocalEuler:
      return dynamic_cast<const engine::Transform*>(target) != nullptr;
    case Kind::SpriteAlpha:
    case Kind::SpriteColor:
      return dynamic_cast<const engine::SpriteRenderer*>(target) != nullptr;
    // A kind added to the enum lands here until it gets its own case, and is then refused for
    // every target.
    default:
      return false;
  }
}

Vector4 TweenProperty::Read(Kind kind, const engine::Component& target) {
  if (!Fits(kind, &target)) return {};
  switch (kind) {
    case Kind::Position:
      return FromVector3(static_cast<const engine::Transform&>(target).position());
    case Kind::LocalPosition:
      return FromVector3(static_cast<const engine::Transform&>(target).localPosition());
    case Kind::Scale:
      return FromVector3(static_cast<const engine::Transform&>(target).localScale());
    case Kind::LocalEuler:
      // The angle sits in z, where `Write` looks for it; x and y are always 0.
      return {0, 0, static_cast<const engine::Transform&>(target).localRotationZ(), 0};
    case Kind::SpriteAlpha:
      return {static_cast<const engine::SpriteRenderer&>(target).color().a, 0, 0, 0};
    case Kind::SpriteColor:
      return FromColor(static_cast<const engine::SpriteRenderer&>(target).color());
    default:
      return {};
  }
}

void TweenProperty::Write(Kind kind, engine::Component& target, Vector4 value) {
  if (!Fits(kind, &target)) return;
  switch (kind) {
    case Kind::Position:
      static_cast<engine::Transform&>(target).SetPosition(ToVector3(value));
      break;
    case Kind::LocalPosition:
      static_cast<engine::Transform&>(target).SetLocalPosition(ToVector3(value));
      break;
    case Kind::Scale:
      static_cast<engine::Transform&>(target).SetLocalScale(ToVector3(value));
      break;
    case Kind::LocalEuler:
      static_cast<engine::Transform&>(target).SetLocalRotationZ(value.z);
      break;
    case Kind::SpriteAlpha: {
      auto& sprite = static_cast<engine::SpriteRenderer&>(target);
      // Starts from the current colour so that red, green and blue survive: writing x = 0.5 over
      // (1, 0, 0, 1) gives (1, 0, 0, 0.5).
      Color c = sprite.color();
      c.a = value.x;
      sprite.SetColor(c);
      break;
    }
    case Kind::SpriteColor:
      static_cast<engine::SpriteRenderer&>(target).SetColor(ToColor(value));
      break;
    default:
      break;
  }
}

}  // namespace qylvane
