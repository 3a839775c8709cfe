/*
 * Answers size queries by weighing what the components on a rectangle's object say. Each size
 * query goes through Gather, which offers the values of an enabled LayoutElement, an enabled
 * layout group and one graphic to a Pick. No result is kept between calls, so an answer is read
 * from the components each time.
 */
#include "engine/ui/layout_utility.h"

#include <algorithm>
#include <climits>

#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

enum class Property { Min, Preferred, Flexible };

// One input's value of a property along an axis; below 0 says nothing.
float ValueOf(const LayoutInput& input, Property property, int axis) {
  switch (property) {
    case Property::Min: return axis == 0 ? input.minWidth() : input.minHeight();
    case Property::Preferred: return axis == 0 ? input.preferredWidth() : input.preferredHeight();
    case Property::Flexible: return axis == 0 ? input.flexibleWidth() : input.flexibleHeight();
  }
  return -1.0f;
}

// The value of the highest priority among the inputs that set it.
struct Pick {
  float value = 0.0f;
  int priority = INT_MIN;
  void Offer(float v, int p) {
    // The negated test turns away NaN along with negative values, which v below 0 would let
    // through. Offers of 50 at priority 0, then 30 and 40 at priority 1, leave 40: the higher
    // priority replaces the 50, and a tie keeps the larger.
    if (!(v >= 0.0f) || p < priority) return;
    value = p > priority ? v : std::max(value, v);
    priority = p;
  }
};

float Gather(const RectTransform& rect, Property property, int axis) {
  const GameObject& o = rect.gameObject();
  Pick pick;
  if (const LayoutElement* element = o.GetComponent<LayoutElement>(); element && element->isActiveAndEnabled())
    pick.Offer(ValueOf(*element, property, axis), element->layoutPriority());
  if (const LayoutGroup* group = o.GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled())
    pick.Offer(ValueOf(*group, property, axis), group->layoutPriority());
  // A graphic's own size: a minimum of 0 and its content's preferred size, no flexible share.
  const float graphicValue = [&] {
    if (property == Property::Flexible) return -1.0f;
    // An enabled image answers first, so an object that also has a text reports only the image's
    // size.
    if (const Image* image = o.GetComponent<Image>(); image && image->isActiveAndEnabled())
      return property == Property::Min ? 0.0f : (axis == 0 ? image->preferredWidth() : image->preferredHeight());
    if (const Text* text = o.GetComponent<Text>(); text && text->isActiveAndEnabled())
      return property == Property::Min ? 0.0f : (axis == 0 ? text->preferredWidth() : text->preferredHeight());
    return -1.0f;
  }();
  pick.Offer(graphicValue, 0);
  return pick.priority == INT_MIN ? 0.0f : pick.value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) { return Gather(rect, Property::Min, axis); }

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  // The two gathers may be won by different inputs, so the floor is applied here: a minimum of 80
  // with a preferred 50 gives 80.
  return std::max(Gather(rect, Property::Min, axis), Gather(rect, Property::Preferred, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return Gather(rect, Property::Flexible, axis);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
  const GameObject& o = rect.gameObject();
  if (!o.activeInHierarchy()) return true;
  const LayoutElement* element = o.GetComponent<LayoutElement>();
  // A disabled LayoutElement cannot take its object out of the layout, whatever its flag says.
  return element && element->isActiveAndEnabled() && element->ignoreLayout();
}

}  // namespace engine
