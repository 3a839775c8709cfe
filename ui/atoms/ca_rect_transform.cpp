/*
 * Sets and reads single components of a rectangle transform by name. A handler first makes sure
 * `Init` has looked for the rectangle, then resolves the field and the axis, and touches the
 * rectangle last. The vectors are read and written whole, so a write fetches the current vector,
 * replaces one component and puts it back, which keeps the other axis.
 */
#include "ui/atoms/ca_rect_transform.h"

#include <optional>

#include "engine/core/log.h"
#include "ui/atoms/atom_message.h"

namespace qylvane {

namespace {

using engine::RectTransform;
using engine::Vector2;

enum class Field { AnchorMin, AnchorMax, AnchorPosition, SizeDelta, Pivot };

// Names must match exactly, including case. The authored `anchorPosition` stands for the engine's
// `anchoredPosition`.
std::optional<Field> FieldOf(std::string_view name) {
  if (name == "anchorMin") return Field::AnchorMin;
  if (name == "anchorMax") return Field::AnchorMax;
  if (name == "anchorPosition") return Field::AnchorPosition;
  if (name == "sizeDelta") return Field::SizeDelta;
  if (name == "pivot") return Field::Pivot;
  return std::nullopt;
}

std::optional<int> AxisOf(std::string_view axis) {
  if (axis == "x") return 0;
  if (axis == "y") return 1;
  return std::nullopt;
}

Vector2 Read(const RectTransform& r, Field f) {
  switch (f) {
    case Field::AnchorMin: return r.anchorMin();
    case Field::AnchorMax: return r.anchorMax();
    case Field::AnchorPosition: return r.anchoredPosition();
    case Field::SizeDelta: return r.sizeDelta();
    case Field::Pivot: return r.pivot();
  }
  return {};
}

void Write(RectTransform& r, Field f, Vector2 v) {
  switch (f) {
    case Field::AnchorMin: r.SetAnchorMin(v); return;
    case Field::AnchorMax: r.SetAnchorMax(v); return;
    case Field::AnchorPosition: r.SetAnchoredPosition(v); return;
    case Field::SizeDelta: r.SetSizeDelta(v); return;
    case Field::Pivot: r.SetPivot(v); return;
  }
}

}  // namespace

// The cast gives null for a transform of another kind; that is not reported here but by `HasRect`,
// at each message that needs the rectangle.
void CARectTransform::Init() { rectTransform = dynamic_cast<RectTransform*>(&transform()); }

bool CARectTransform::HasRect() const {
  if (rectTransform) return true;
  engine::Log::Error("CARectTransform on `" + gameObject().name() + "` has no rectangle transform");
  return false;
}

// With a size delta of (100, 20), "sizeDelta.y" and 40 write (100, 40) and answer -1. An unknown
// field answers 1, an unknown axis 3, and a missing rectangle 0.
float CARectTransform::SendF(const std::string& message, float value) {
  CheckInit();
  const AtomMessage m(message);
  const auto field = FieldOf(m.head());
  if (!field) {
    WarnUnexpected(message, kBadHead);
    return kBadHead;
  }
  const auto axis = AxisOf(m.Part(1));
  if (!m.Has(1) || !axis) {
    WarnUnexpected(message, kBadPart);
    return kBadPart;
  }
  if (!HasRect()) return kNotTaken;
  Vector2 v = Read(*rectTransform, *field);
  (*axis == 0 ? v.x : v.y) = value;
  Write(*rectTransform, *field, v);
  return kHandled;
}

// The head is "ld" here, so the parts sit one place further on than in `SendF`: in "ld.pivot.x"
// the field is part 1 and the axis part 2. Failures answer 0, which a caller cannot tell from a
// real 0.
float CARectTransform::GetF(const std::string& message) {
  CheckInit();
  const AtomMessage m(message);
  if (m.head() != "ld") {
    WarnUnexpected(message, kBadHead);
    return 0;
  }
  const auto field = FieldOf(m.Part(1));
  if (!m.Has(1) || !field) {
    WarnUnexpected(message, kBadPart);
    return 0;
  }
  const auto axis = AxisOf(m.Part(2));
  if (!axis || !HasRect()) return 0;
  const Vector2 v = Read(*rectTransform, *field);
  return *axis == 0 ? v.x : v.y;
}

}  // namespace qylvane
