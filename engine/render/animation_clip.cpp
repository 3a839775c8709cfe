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

GameObject* AnimationClip::Resolve(GameObject& root, const std::string& path) {
  GameObject* at = &root;
  std::string_view rest = path;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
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
  auto* rect = dynamic_cast<RectTransform*>(&t);
  switch (property) {
    case AnimatedProperty::PositionX: {
      Vector3 p = t.localPosition();
      if (p.x != value) t.SetLocalPosition({value, p.y, p.z});
      break;
    }
    case AnimatedProperty::PositionY: {
      Vector3 p = t.localPosition();
      if (p.y != value) t.SetLocalPosition({p.x, value, p.z});
      break;
    }
    case AnimatedProperty::PositionZ: {
      Vector3 p = t.localPosition();
      if (p.z != value) t.SetLocalPosition({p.x, p.y, value});
      break;
    }
    case AnimatedProperty::RotationZ:
      if (t.localRotationZ() != value) t.SetLocalRotationZ(value);
      break;
    case AnimatedProperty::ScaleX: {
      Vector3 s = t.localScale();
      if (s.x != value) t.SetLocalScale({value, s.y, s.z});
      break;
    }
    case AnimatedProperty::ScaleY: {
      Vector3 s = t.localScale();
      if (s.y != value) t.SetLocalScale({s.x, value, s.z});
      break;
    }
    case AnimatedProperty::ScaleZ: {
      Vector3 s = t.localScale();
      if (s.z != value) t.SetLocalScale({s.x, s.y, value});
      break;
    }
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
      if (target.activeSelf() != (value > 0.5f)) target.SetActive(value > 0.5f);
      break;
  }
}

}  // namespace engine
