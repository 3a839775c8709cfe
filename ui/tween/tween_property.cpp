/*
 * Moves tween values between components and a common `Vector4`, so callers can handle a position,
 * a colour or a single alpha in the same way. `Read` and `Write` both ask `Fits` first, and its
 * `dynamic_cast` is what makes their `static_cast`s valid. The three switches must therefore agree
 * on the component class of each kind. Single-number kinds travel in x, whichever channel or axis
 * they stand for, except rotation, which stays in z. No state is kept between calls.
 */
#include "ui/tween/tween_property.h"

#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

namespace {

using engine::Color;
using engine::Vector3;
using engine::Vector4;

// The fourth component is padding; `ToVector3` drops it again.
Vector4 FromVector3(Vector3 v) { return {v.x, v.y, v.z, 0}; }
Vector3 ToVector3(Vector4 v) { return {v.x, v.y, v.z}; }
// Colours map r, g, b, a to x, y, z, w, so a full colour has its alpha in w, while the alpha-only
// kinds carry it in x.
Vector4 FromColor(Color c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(Vector4 v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

// Tests the class by `dynamic_cast`, so subclasses are accepted too. A new kind needs a case here
// first: without one it ends at the final false, and then `Read` gives zeros and `Write` does
// nothing.
bool TweenProperty::Fits(Kind kind, const engine::Component* target) {
  if (!target) return false;
  switch (kind) {
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::Scale:
    case Kind::LocalEuler: return dynamic_cast<const engine::Transform*>(target) != nullptr;
    case Kind::SpriteAlpha:
    case Kind::SpriteColor: return dynamic_cast<const engine::SpriteRenderer*>(target) != nullptr;
    case Kind::AnchoredPosition:
    case Kind::SizeDelta:
    case Kind::AnchorMin:
    case Kind::AnchorMax:
    case Kind::AnchoredX:
    case Kind::AnchoredY: return dynamic_cast<const engine::RectTransform*>(target) != nullptr;
    case Kind::GraphicAlpha:
    case Kind::GraphicColor: return dynamic_cast<const engine::Graphic*>(target) != nullptr;
    case Kind::GroupAlpha: return dynamic_cast<const engine::CanvasGroup*>(target) != nullptr;
  }
  return false;
}

// A zero result is ambiguous: it can be the real value or mean that the target does not fit.
// Callers that care must ask `Fits` themselves.
Vector4 TweenProperty::Read(Kind kind, const engine::Component& target) {
  if (!Fits(kind, &target)) return {};
  switch (kind) {
    case Kind::Position: return FromVector3(static_cast<const engine::Transform&>(target).position());
    case Kind::LocalPosition: return FromVector3(static_cast<const engine::Transform&>(target).localPosition());
    case Kind::Scale: return FromVector3(static_cast<const engine::Transform&>(target).localScale());
    // Only the z angle is read; x and y are reported as 0 whatever the transform holds.
    case Kind::LocalEuler: return {0, 0, static_cast<const engine::Transform&>(target).localRotationZ(), 0};
    case Kind::SpriteAlpha: return {static_cast<const engine::SpriteRenderer&>(target).color().a, 0, 0, 0};
    case Kind::SpriteColor: return FromColor(static_cast<const engine::SpriteRenderer&>(target).color());
    case Kind::AnchoredPosition: {
      const engine::Vector2 v = static_cast<const engine::RectTransform&>(target).anchoredPosition();
      return {v.x, v.y, 0, 0};
    }
    case Kind::SizeDelta: {
      const engine::Vector2 v = static_cast<const engine::RectTransform&>(target).sizeDelta();
      return {v.x, v.y, 0, 0};
    }
    case Kind::AnchorMin: {
      const engine::Vector2 v = static_cast<const engine::RectTransform&>(target).anchorMin();
      return {v.x, v.y, 0, 0};
    }
    case Kind::AnchorMax: {
      const engine::Vector2 v = static_cast<const engine::RectTransform&>(target).anchorMax();
      return {v.x, v.y, 0, 0};
    }
    case Kind::AnchoredX: return {static_cast<const engine::RectTransform&>(target).anchoredPosition().x, 0, 0, 0};
    // The y coordinate is returned in x: an anchored position of (10, 20) reads as {20, 0, 0, 0}.
    case Kind::AnchoredY: return {static_cast<const engine::RectTransform&>(target).anchoredPosition().y, 0, 0, 0};
    case Kind::GraphicAlpha: return {static_cast<const engine::Graphic&>(target).color().a, 0, 0, 0};
    case Kind::GraphicColor: return FromColor(static_cast<const engine::Graphic&>(target).color());
    case Kind::GroupAlpha: return {static_cast<const engine::CanvasGroup&>(target).alpha(), 0, 0, 0};
  }
  return {};
}

// Components of `value` that the kind does not use are ignored, so a value obtained from `Read`
// with the same kind can be passed back unchanged.
void TweenProperty::Write(Kind kind, engine::Component& target, Vector4 value) {
  if (!Fits(kind, &target)) return;
  switch (kind) {
    case Kind::Position: static_cast<engine::Transform&>(target).SetPosition(ToVector3(value)); break;
    case Kind::LocalPosition: static_cast<engine::Transform&>(target).SetLocalPosition(ToVector3(value)); break;
    case Kind::Scale: static_cast<engine::Transform&>(target).SetLocalScale(ToVector3(value)); break;
    // Takes the angle from z, matching `Read`; x and y of the value have no effect.
    case Kind::LocalEuler: static_cast<engine::Transform&>(target).SetLocalRotationZ(value.z); break;
    case Kind::SpriteAlpha: {
      auto& sprite = static_cast<engine::SpriteRenderer&>(target);
      // The whole colour is read and set again because only its alpha may change: (1, 0.5, 0, 1)
      // written with x = 0.25 becomes (1, 0.5, 0, 0.25).
      Color c = sprite.color();
      c.a = value.x;
      sprite.SetColor(c);
      break;
    }
    case Kind::SpriteColor: static_cast<engine::SpriteRenderer&>(target).SetColor(ToColor(value)); break;
    case Kind::AnchoredPosition:
      static_cast<engine::RectTransform&>(target).SetAnchoredPosition({value.x, value.y});
      break;
    case Kind::SizeDelta: static_cast<engine::RectTransform&>(target).SetSizeDelta({value.x, value.y}); break;
    case Kind::AnchorMin: static_cast<engine::RectTransform&>(target).SetAnchorMin({value.x, value.y}); break;
    case Kind::AnchorMax: static_cast<engine::RectTransform&>(target).SetAnchorMax({value.x, value.y}); break;
    case Kind::AnchoredX: {
      auto& rect = static_cast<engine::RectTransform&>(target);
      // The other axis is read at the moment of writing, so an x tween and a y tween can run on
      // the same rect without undoing each other.
      rect.SetAnchoredPosition({value.x, rect.anchoredPosition().y});
      break;
    }
    case Kind::AnchoredY: {
      auto& rect = static_cast<engine::RectTransform&>(target);
      // The new y comes from `value.x`, not `value.y`: (10, 20) written with x = 5 becomes (10,
      // 5).
      rect.SetAnchoredPosition({rect.anchoredPosition().x, value.x});
      break;
    }
    case Kind::GraphicAlpha: {
      auto& graphic = static_cast<engine::Graphic&>(target);
      Color c = graphic.color();
      c.a = value.x;
      graphic.SetColor(c);
      break;
    }
    case Kind::GraphicColor: static_cast<engine::Graphic&>(target).SetColor(ToColor(value)); break;
    case Kind::GroupAlpha: static_cast<engine::CanvasGroup&>(target).SetAlpha(value.x); break;
  }
}

}  // namespace qylvane
