#include "engine/ui/layout_element.h"

#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void LayoutElement::SetIgnoreLayout(bool value) {
  if (ignoreLayout_ == value) return;
  ignoreLayout_ = value;
  MarkParent();
}

void LayoutElement::SetLayoutPriority(int priority) {
  if (layoutPriority_ == priority) return;
  layoutPriority_ = priority;
  MarkParent();
}

void LayoutElement::Set(float& field, float value) {
  if (field == value) return;
  field = value;
  MarkParent();
}

void LayoutElement::MarkParent() {
  // The parent lays this object out; without a rect parent the object's own layout is what changes.
  GameObject* parent = gameObject().parent();
  if (auto* rect = dynamic_cast<RectTransform*>(parent ? &parent->transform() : &transform()))
    LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

}  // namespace engine
