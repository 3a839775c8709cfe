/*
 * Lets messages set and read the properties of a rounded box or a circle on the atom's object. A
 * handler maps the message to a property, finds the shape and then calls it, so an unknown message
 * is warned about before the object is searched. The shape is looked up at each message and not
 * kept, so these atoms need no initialisation. Sends answer -1 once the value has been handed to
 * the shape and 0 otherwise.
 */
#include "ui/atoms/ca_shapes.h"

#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "ui/atoms/shape_properties.h"

namespace qylvane {

namespace {

// The whole message is compared, not split at the dot: "radius.tl" is one name, and "radius" is a
// property apart from the four corners.
std::optional<RoundedBoxShape::Property> BoxProperty(std::string_view m) {
  using P = RoundedBoxShape::Property;
  if (m == "radius") return P::Radius;
  if (m == "radius.tl") return P::RadiusTopLeft;
  if (m == "radius.tr") return P::RadiusTopRight;
  if (m == "radius.bl") return P::RadiusBottomLeft;
  if (m == "radius.br") return P::RadiusBottomRight;
  if (m == "thickness") return P::Thickness;
  if (m == "blur") return P::Blur;
  if (m == "inflate") return P::Inflate;
  return std::nullopt;
}

// "blur" and "thickness" are also names of the box, but map to the circle's own properties here;
// "radius" is unknown to a circle.
std::optional<CircleShape::Property> CircleProperty(std::string_view m) {
  using P = CircleShape::Property;
  if (m == "blur") return P::Blur;
  if (m == "thickness") return P::Thickness;
  if (m == "angle") return P::Angle;
  if (m == "fill") return P::Fill;
  return std::nullopt;
}

// The shape of the atom's object; logs an error when it has none.
template <class Shape>
Shape* ShapeOf(const CAComponent& atom, const char* kind) {
  Shape* shape = atom.gameObject().GetComponent<Shape>();
  if (!shape) engine::Log::Error(std::string(kind) + " on `" + atom.gameObject().name() + "` has no shape to adjust");
  return shape;
}

}  // namespace

// An answer of 0 covers both an unknown name and a missing shape; the log tells them apart, with a
// warning for the first and an error for the second.
float CARoundedBox::SendF(const std::string& message, float value) {
  const auto property = BoxProperty(message);
  if (!property) {
    WarnUnexpected(message, kBadHead);
    return 0;
  }
  auto* shape = ShapeOf<RoundedBoxShape>(*this, "CARoundedBox");
  if (!shape) return 0;
  shape->SetShapeProperty(*property, value);
  return kHandled;
}

// Reads use the same names as writes, with no "ld" head: "radius.tl" reads the property that
// sending "radius.tl" sets.
float CARoundedBox::GetF(const std::string& message) {
  const auto property = BoxProperty(message);
  if (!property) {
    WarnUnexpected(message, kBadHead);
    return 0;
  }
  auto* shape = ShapeOf<RoundedBoxShape>(*this, "CARoundedBox");
  return shape ? shape->GetShapeProperty(*property) : 0;
}

float CACircleShape::SendF(const std::string& message, float value) {
  const auto property = CircleProperty(message);
  if (!property) {
    WarnUnexpected(message, kBadHead);
    return 0;
  }
  auto* shape = ShapeOf<CircleShape>(*this, "CACircleShape");
  if (!shape) return 0;
  shape->SetShapeProperty(*property, value);
  return kHandled;
}

// The detail is an integer and travels by `SendI` and `GetI` alone; "detail" sent as a float is
// refused as an unknown name.
int32_t CACircleShape::SendI(const std::string& message, int32_t value) {
  if (message != "detail") {
    WarnUnexpected(message, kBadHead);
    return 0;
  }
  auto* shape = ShapeOf<CircleShape>(*this, "CACircleShape");
  if (!shape) return 0;
  shape->SetDetail(value);
  return kHandled;
}

float CACircleShape::GetF(const std::string& message) {
  const auto property = CircleProperty(message);
  if (!property) {
    WarnUnexpected(message, kBadHead);
    return 0;
  }
  auto* shape = ShapeOf<CircleShape>(*this, "CACircleShape");
  return shape ? shape->GetShapeProperty(*property) : 0;
}

// The 0 for an unknown message or a missing shape comes with a log entry, which sets it apart from
// a detail that is really 0.
int32_t CACircleShape::GetI(const std::string& message) {
  if (message != "detail") {
    WarnUnexpected(message, kBadHead);
    return 0;
  }
  auto* shape = ShapeOf<CircleShape>(*this, "CACircleShape");
  return shape ? shape->detail() : 0;
}

}  // namespace qylvane
