/*
 * Builds interface objects under the one a Node points at: a call makes a named child, gives it a
 * rect and components, and returns a handle to it for chaining. The larger widgets are put
 * together from the small calls, so a change to Child, AddImage or AddText reaches them too. A
 * Node is just a pointer, so copies share the object and const methods still change it.
 */
#include "ui/kit/node.h"

#include "engine/ui/template_parts.h"

namespace qylvane::kit {

Node Node::Child(std::string name, bool active) const { return Node(engine::parts::Child(*object_, name, active)); }

Node Node::Child(std::string name, const Rect& place, bool active) const {
  Node child = Child(std::move(name), active);
  place.ApplyTo(child.rect());
  return child;
}

Node Node::Image(std::string name, const Rect& place, engine::Color color, bool takesTouches) const {
  Node child = Child(std::move(name), place);
  child.AddImage(color, takesTouches);
  return child;
}

Node Node::Label(std::string name, const Rect& place, const TextStyle& style, std::string text) const {
  Node child = Child(std::move(name), place);
  child.AddText(style, std::move(text));
  return child;
}

Node Node::Button(std::string name, const Rect& place, const ButtonStyle& style, std::string label) const {
  Node child = Child(std::move(name), place);
  // The face exists before the button because the button tints it. The label added last takes no
  // touches, so a tap on the words still lands on the face.
  engine::Image& face = child.AddImage(style.fill, true);
  auto& button = child.Add<engine::Button>();
  button.targetGraphic = face;
  button.normalColor = style.fill;
  button.disabledColor = style.disabled;
  child.Label("Label", Fill(), style.label, std::move(label));
  return child;
}

Node Node::Field(std::string name, const Rect& place, const FieldStyle& style, std::string placeholder) const {
  Node child = Child(std::move(name), place);
  child.AddImage(style.fill, true);
  auto& field = child.Add<engine::InputField>();
  // The inset is the total taken off the width, half on each side: 40 in a field 600 wide leaves
  // 560, with 20 at either end.
  const Rect inner = Rect::At(Anchor::Fill, {0, 0}, {-style.inset, 0});
  field.placeholder = &child
                           .Label("Placeholder", inner,
                                  style.text.Colour(style.placeholder).Align(engine::TextAnchor::MiddleLeft).OneLine(),
                                  std::move(placeholder))
                           .Get<engine::Text>();
  Node text = child.Label("Text", inner, style.text);
  field.textComponent = &text.Get<engine::Text>();
  // The caret is a child of the text, so it is placed within the text's rect; a size of 40 gives
  // it a height of 48.
  field.caret = &text.Image("Caret", Left({0, 0}, {style.caretWidth, style.text.size * 1.2f}), style.text.color)
                     .Get<engine::Image>();
  return child;
}

Node Node::PanelWithBackdrop(const Rect& place, engine::Color panel, engine::Color backdrop) const {
  // The two are siblings and only the order of creation tells front from back here, so the
  // backdrop comes first.
  Image("Backdrop", Fill(), backdrop, true);
  return Image("Panel", place, panel, true);
}

Node Node::Place(const Rect& place) const {
  place.ApplyTo(rect());
  return *this;
}

Node Node::Active(bool active) const {
  object_->SetActive(active);
  return *this;
}

engine::Canvas& Node::ScreenCanvas(SortingLayer layer, float matchWidthOrHeight) const {
  return engine::parts::ScreenCanvas(*object_, SortingLayers::Order(layer), matchWidthOrHeight);
}

engine::Image& Node::AddImage(engine::Color color, bool takesTouches) const {
  return engine::parts::AddImage(*object_, color, takesTouches);
}

engine::Text& Node::AddText(const TextStyle& style, std::string text) const {
  engine::Text& shown = engine::parts::AddText(*object_, style.size, style.align, style.color);
  // Only departures from a new text's settings are written, so this relies on new texts wrapping
  // and having rich text off.
  if (!style.wrap) shown.SetWrap(false);
  if (style.richText) shown.SetSupportRichText(true);
  if (!text.empty()) shown.SetText(std::move(text));
  return shown;
}

engine::CanvasGroup& Node::AddGroup(float alpha, bool blocksTouches, bool interactable) const {
  auto& group = object_->AddComponent<engine::CanvasGroup>();
  group.SetAlpha(alpha);
  if (!blocksTouches) group.SetBlocksRaycasts(false);
  if (!interactable) group.SetInteractable(false);
  return group;
}

// Walks down one level per name, looking at direct children only; the first of several with one
// name wins. "Buttons/Confirm" splits at 7, steps into "Buttons", then looks for "Confirm" with no
// slash left and stops. An empty path gives this object.
Node Node::Find(std::string_view path) const {
  engine::GameObject* at = object_;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    engine::GameObject* next = nullptr;
    for (engine::GameObject* child : at->children()) {
      if (child->name() == name) {
        next = child;
        break;
      }
    }
    // The message names the object the search began at, not the level where it failed.
    if (!next) throw std::logic_error("layout: '" + object_->name() + "' has no child '" + std::string(name) + "'");
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return Node(*at);
}

// Whatever is not a canvas group is taken for a graphic.
TweenInfo::TweenType Node::FadeType(engine::Component& target) {
  return dynamic_cast<engine::CanvasGroup*>(&target) ? TweenInfo::TweenType::GroupFade : TweenInfo::TweenType::Fade;
}

void Node::Missing(const char* what) const {
  throw std::logic_error("layout: '" + object_->name() + "' has no component " + what);
}

}  // namespace qylvane::kit
