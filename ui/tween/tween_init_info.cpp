/*
 * Sets one property of a target component, on start or whenever `Init` is called, by mapping the
 * type to a property kind and leaving the type check and the write to `TweenProperty`.
 */
#include "ui/tween/tween_init_info.h"

#include "ui/tween/tween_property.h"

namespace qylvane {

namespace {

using Kind = TweenProperty::Kind;
using Type = TweenInitInfo::TweenInitType;

// The keep-position types share the plain anchor kinds; `Init` tells them apart. A number outside
// the enum falls through to `Position`.
Kind PropertyOf(Type type) {
  switch (type) {
    case Type::Position: return Kind::Position;
    case Type::LocalPosition: return Kind::LocalPosition;
    case Type::AnchoredPosition: return Kind::AnchoredPosition;
    case Type::Scale: return Kind::Scale;
    case Type::SizeDelta: return Kind::SizeDelta;
    case Type::Alpha: return Kind::GraphicAlpha;
    case Type::GroupAlpha: return Kind::GroupAlpha;
    case Type::SpriteAlpha: return Kind::SpriteAlpha;
    case Type::AnchorMin:
    case Type::AnchorMinKeepPosition: return Kind::AnchorMin;
    case Type::AnchorMax:
    case Type::AnchorMaxKeepPosition: return Kind::AnchorMax;
    case Type::Color: return Kind::GraphicColor;
    case Type::Rotation: return Kind::LocalEuler;
  }
  return Kind::Position;
}

}  // namespace

void TweenInitInfo::Start() {
  if (autoInit) Init();
}

void TweenInitInfo::Init() {
  // Runs before the target is looked up, so it fires even when nothing gets written.
  if (useOnInit) onInit.Invoke();
  engine::Component* component = targetComponent.Get();
  if (!component) return;
  const Kind kind = PropertyOf(type);
  if (!TweenProperty::Fits(kind, component)) return;
  const bool keepPosition = type == Type::AnchorMinKeepPosition || type == Type::AnchorMaxKeepPosition;
  // Must be read before the anchors change, because moving them can move the rect. Other types
  // never use it.
  const engine::Vector4 position = TweenProperty::Read(Kind::Position, *component);
  TweenProperty::Write(kind, *component, target);
  if (keepPosition) TweenProperty::Write(Kind::Position, *component, position);
}

}  // namespace qylvane
