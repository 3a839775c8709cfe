// The layout builder: a typed handle on one object of a tree being built, with one call a child for
// the common widgets. Its words are those a layout file would use (objects by name, a rect with an
// anchor preset, components and their fields, fields bound by name), so such a file could later drive
// the same calls.
//   kit::Node root(rootObject);
//   root.ScreenCanvas(kit::SortingLayer::Popups);
//   auto& window = root.Add<WindowControl>();
//   kit::Node panel = root.PanelWithBackdrop(kit::Centre({}, {880, 600}), theme.colours.panel, theme.colours.backdrop);
//   panel.Label("Title", kit::TopStretch({0, -60}, {-120, 90}), theme.Title()).Bind(window.titleText);
//   panel.Button("Confirm", kit::Bottom({0, 60}, {360, 130}), theme.Accent(), "OK").OnClick(window,
//   &WindowControl::Submit, 1);
// Images and texts take no touches unless asked (a button's face, a backdrop, a panel do), so a label
// never swallows a tap meant for what lies under it. A binding or lookup that finds nothing is a fault
// of the template and throws.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/kit/bound.h"
#include "ui/kit/rect.h"
#include "ui/kit/sorting_layers.h"
#include "ui/kit/theme.h"
#include "ui/tween/tween_info.h"

namespace qylvane::kit {

class Node {
 public:
  explicit Node(engine::GameObject& object) : object_(&object) {}

  engine::GameObject& object() const { return *object_; }
  // The object's rect transform (installed when it has none).
  engine::RectTransform& rect() const { return engine::RectTransform::Of(*object_); }

  // Objects. A child without a rect keeps a plain transform (a holder of tweens or sounds).
  Node Child(std::string name, bool active = true) const;
  Node Child(std::string name, const Rect& place, bool active = true) const;
  Node Image(std::string name, const Rect& place, engine::Color color, bool takesTouches = false) const;
  Node Label(std::string name, const Rect& place, const TextStyle& style, std::string text = {}) const;
  // A face that takes touches, the button, and its "Label" child across the face.
  Node Button(std::string name, const Rect& place, const ButtonStyle& style, std::string label) const;
  // A face that takes touches, the field, and its "Placeholder" and "Text" children (the text's "Caret"
  // under it).
  Node Field(std::string name, const Rect& place, const FieldStyle& style, std::string placeholder = {}) const;
  // A "Backdrop" over the whole object that takes every touch under it, and a "Panel" of `place` in
  // front of it, which it returns.
  Node PanelWithBackdrop(const Rect& place, engine::Color panel, engine::Color backdrop) const;

  // This object.
  Node Place(const Rect& place) const;
  Node Active(bool active) const;
  // Makes it a screen canvas over the reference screen at the layer's order; `matchWidthOrHeight` weighs
  // the width (0) against the height (1) when the screen's shape differs.
  engine::Canvas& ScreenCanvas(SortingLayer layer, float matchWidthOrHeight = 0.5f) const;
  engine::Image& AddImage(engine::Color color, bool takesTouches = false) const;
  engine::Text& AddText(const TextStyle& style, std::string text = {}) const;
  engine::CanvasGroup& AddGroup(float alpha, bool blocksTouches = true, bool interactable = true) const;
  template <class C, class... Args>
  C& Add(Args&&... args) const {
    return object_->AddComponent<C>(std::forward<Args>(args)...);
  }

  // The child at a path of names ("Buttons/Confirm").
  Node Find(std::string_view path) const;
  // The object's component of that type (the object itself, its rect transform).
  template <class T>
  T& Get() const;
  // Sets a screen's field to the object, its rect transform or its component of the field's type.
  template <class T>
  Node Bind(engine::Ref<T>& field) const {
    field = &Get<T>();
    return *this;
  }
  template <class T>
  Node Bind(T*& field) const {
    field = &Get<T>();
    return *this;
  }

  // The button's click calls `call` on `target` (with the fixed arguments) while the target lives.
  template <class T, class F, class... A>
  Node OnClick(T& target, F call, A... fixed) const {
    kit::OnClick(Get<engine::Button>(), target, std::move(call), std::move(fixed)...);
    return *this;
  }

  // Tweens on this object. Tween is a tween kind (TweenInfo, or a library's subclass of it).
  template <class Tween = TweenInfo>
  Tween& AddTween(engine::Component& target, TweenInfo::TweenType type, float duration,
                  TweenInfo::EaseType ease = TweenInfo::EaseType::OutCubic) const {
    auto& tween = object_->AddComponent<Tween>();
    tween.targetComponent = &target;
    tween.tweenType = type;
    tween.duration = duration;
    tween.easeType = ease;
    return tween;
  }
  // From transparent to opaque: a canvas group's alpha, or a graphic's.
  template <class Tween = TweenInfo>
  Tween& FadeIn(engine::Component& target, float duration) const {
    Tween& tween = AddTween<Tween>(target, FadeType(target), duration);
    tween.useFixedStartValue = true;
    tween.fixedStart = {0, 0, 0, 0};
    tween.target = 1;
    return tween;
  }
  // From where it is to transparent.
  template <class Tween = TweenInfo>
  Tween& FadeOut(engine::Component& target, float duration) const {
    Tween& tween = AddTween<Tween>(target, FadeType(target), duration);
    tween.target = 0;
    return tween;
  }
  // From `from` times its size to its size.
  template <class Tween = TweenInfo>
  Tween& ScaleIn(engine::RectTransform& target, float from, float duration) const {
    Tween& tween = AddTween<Tween>(target, TweenInfo::TweenType::Scale, duration);
    tween.useFixedStartValue = true;
    tween.fixedStart = {from, from, 1, 0};
    tween.target3 = {1, 1, 1};
    return tween;
  }
  // From where it is to `to` times its size.
  template <class Tween = TweenInfo>
  Tween& ScaleOut(engine::RectTransform& target, float to, float duration) const {
    Tween& tween = AddTween<Tween>(target, TweenInfo::TweenType::Scale, duration);
    tween.target3 = {to, to, 1};
    return tween;
  }
  // The anchored position's y from `from` to `to`.
  template <class Tween = TweenInfo>
  Tween& SlideY(engine::RectTransform& target, float from, float to, float duration,
                TweenInfo::EaseType ease = TweenInfo::EaseType::OutCubic) const {
    Tween& tween = AddTween<Tween>(target, TweenInfo::TweenType::AnchoredMoveY, duration, ease);
    tween.useFixedStartValue = true;
    tween.fixedStart = {from, 0, 0, 0};
    tween.target = to;
    return tween;
  }

 private:
  static TweenInfo::TweenType FadeType(engine::Component& target);
  [[noreturn]] void Missing(const char* what) const;

  engine::GameObject* object_;
};

template <class T>
T& Node::Get() const {
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    return *object_;
  } else if constexpr (std::is_base_of_v<engine::RectTransform, T>) {
    return rect();
  } else {
    T* component = object_->GetComponent<T>();
    if (!component) Missing(typeid(T).name());
    return *component;
  }
}

}  // namespace qylvane::kit
