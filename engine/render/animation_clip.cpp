/*
 * Finds the objects a clip drives and writes sampled values into them. AnimationState::Sample
 * calls Resolve once per binding and keeps the results; on each sample it evaluates the binding's
 * curve and hands the value to Apply, which picks the component and setter for the property. An
 * object that lacks the needed component is passed over without an error. Transform, rect and
 * active-state writes are skipped when the value already stands, while colours and alpha are set
 * on each call.
 */
#include "engine/render/animation_clip.h"

#include <algorithm>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, std::vector<AnimationBinding> bindings, WrapMode wrapMode)
    : name_(std::move(name)), length_(std::max(length, 0.0f)), bindings_(std::move(bindings)), wrapMode_(wrapMode) {}

// Goes down one level per name, comparing direct children only; the first child of that name wins.
// For "Shadow/Image" the first round takes "Shadow" and leaves "Image", the second takes "Image"
// and leaves nothing. An empty path never enters the loop, so `root` itself comes back.
GameObject* AnimationClip::Resolve(GameObject& root, const std::string& path) {
  GameObject* at = &root;
  std::string_view rest = path;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    // The last name has no slash after it. That case needs its own branch, since npos + 1 wraps to
    // 0 and would leave the same name in `rest` for ever.
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    GameObject* next = nullptr;
    for (GameObject* child : at->children())
      if (child->name() == name) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

void AnimationClip::Apply(GameObject& target, AnimatedProperty property, float value) {
  Transform& t = target.transform();
  // Reads the whole colour, changes one channel through the reference `channel` returns, and
  // writes it back, so four curves can drive the four channels independently. A Graphic takes
  // precedence: with both components present the sprite renderer is left alone.
  const auto colour = [&](auto channel) {
    if (Graphic* g = target.GetComponent<Graphic>()) {
      Color c = g->color();
      channel(c) = value;
      g->SetColor(c);
    } else if (SpriteRenderer* s = target.GetComponent<SpriteRenderer>()) {
      Color c = s->color();
      channel(c) = value;
      s->SetColor(c);
    }
  };
  // Null on an object with a plain transform; the anchored and size cases then do nothing.
  auto* rect = dynamic_cast<RectTransform*>(&t);
  // One axis of a vector property, written only when it changes.
  const auto axis = [value](Vector3 v, int index, auto write) {
    // `v` is a copy, so the change reaches the transform only through `write`, which passes the
    // other two axes back as they were.
    float& c = index == 0 ? v.x : (index == 1 ? v.y : v.z);
    if (c == value) return;
    c = value;
    write(v);
  };
  const auto position = [&](Vector3 v) { t.SetLocalPosition(v); };
  const auto scale = [&](Vector3 v) { t.SetLocalScale(v); };
  switch (property) {
    case AnimatedProperty::PositionX: axis(t.localPosition(), 0, position); break;
    case AnimatedProperty::PositionY: axis(t.localPosition(), 1, position); break;
    case AnimatedProperty::PositionZ: axis(t.localPosition(), 2, position); break;
    case AnimatedProperty::RotationZ:
      if (t.localRotationZ() != value) t.SetLocalRotationZ(value);
      break;
    case AnimatedProperty::ScaleX: axis(t.localScale(), 0, scale); break;
    case AnimatedProperty::ScaleY: axis(t.localScale(), 1, scale); break;
    case AnimatedProperty::ScaleZ: axis(t.localScale(), 2, scale); break;
    case AnimatedProperty::AnchoredX:
      if (rect && rect->anchoredPosition().x != value) rect->SetAnchoredPosition({value, rect->anchoredPosition().y});
      break;
    case AnimatedProperty::AnchoredY:
      if (rect && rect->anchoredPosition().y != value) rect->SetAnchoredPosition({rect->anchoredPosition().x, value});
      break;
    case AnimatedProperty::SizeX:
      if (rect && rect->sizeDelta().x != value) rect->SetSizeDelta({value, rect->sizeDelta().y});
      break;
    case AnimatedProperty::SizeY:
      if (rect && rect->sizeDelta().y != value) rect->SetSizeDelta({rect->sizeDelta().x, value});
      break;
    case AnimatedProperty::ColorR: colour([](Color& c) -> float& { return c.r; }); break;
    case AnimatedProperty::ColorG: colour([](Color& c) -> float& { return c.g; }); break;
    case AnimatedProperty::ColorB: colour([](Color& c) -> float& { return c.b; }); break;
    case AnimatedProperty::ColorA: colour([](Color& c) -> float& { return c.a; }); break;
    case AnimatedProperty::Alpha:
      if (CanvasGroup* group = target.GetComponent<CanvasGroup>()) group->SetAlpha(value);
      break;
    case AnimatedProperty::Active:
      // A value of exactly 0.5 counts as off.
      if (target.activeSelf() != (value > 0.5f)) target.SetActive(value > 0.5f);
      break;
  }
}

}  // namespace engine
