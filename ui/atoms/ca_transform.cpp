/*
 * Maps dotted messages such as "translate.x" onto one axis of the object's transform. `SendF`
 * looks the head up as a target plus a set-or-add flag, reads the whole vector, changes one
 * component and writes it back, so the other axes keep their values. `GetF` reads through the same
 * axis helpers, and `GetI` answers questions about the object's active state. A message is checked
 * before the transform is touched, so a refused one changes nothing.
 */
#include "ui/atoms/ca_transform.h"

#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "ui/atoms/atom_message.h"

namespace qylvane {

namespace {

using engine::Transform;
using engine::Vector3;

std::optional<int> AxisOf(std::string_view axis) {
  if (axis == "x") return 0;
  if (axis == "y") return 1;
  if (axis == "z") return 2;
  return std::nullopt;
}

// Any axis but 0 and 1 means z, so pass only what `AxisOf` returned.
float& At(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// `std::fmod` keeps the sign of its input, so a negative remainder is lifted by a full turn: -450
// gives -90, then 270.
float Degrees360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  return d;
}

Vector3 Euler(const Transform& t) { return {0, 0, Degrees360(t.rotationZ())}; }

// What a head sets and how: replace the axis, or add to it.
enum class Target { Position, LocalPosition, LocalScale, Rotation };
struct SendHead {
  Target target;
  bool adds;
};

std::optional<SendHead> SendHeadOf(std::string_view head) {
  if (head == "position") return SendHead{Target::Position, false};
  if (head == "localPosition") return SendHead{Target::LocalPosition, false};
  if (head == "localScale") return SendHead{Target::LocalScale, false};
  if (head == "rotation") return SendHead{Target::Rotation, false};
  if (head == "rotate") return SendHead{Target::Rotation, true};
  if (head == "translate") return SendHead{Target::Position, true};
  if (head == "localTranslate") return SendHead{Target::LocalPosition, true};
  return std::nullopt;
}

}  // namespace

float CATransform::SendF(const std::string& message, float value) {
  const AtomMessage m(message);
  const auto head = SendHeadOf(m.head());
  if (!head) {
    WarnUnexpected(message, kBadHead);
    return kBadHead;
  }
  const auto axis = AxisOf(m.Part(1));
  // Our transforms turn about z only: a turn about x or y would be reported done and change nothing.
  if (!m.Has(1) || !axis || (head->target == Target::Rotation && *axis != 2)) {
    WarnUnexpected(message, kBadPart);
    return kBadPart;
  }
  Transform& t = transform();
  Vector3 v;
  switch (head->target) {
    case Target::Position: v = t.position(); break;
    case Target::LocalPosition: v = t.localPosition(); break;
    case Target::LocalScale: v = t.localScale(); break;
    case Target::Rotation: v = Euler(t); break;
  }
  // For "rotate.z" with 20 at 350 degrees this gives 370, which the write below wraps to 10.
  At(v, *axis) = head->adds ? At(v, *axis) + value : value;
  switch (head->target) {
    case Target::Position: t.SetPosition(v); break;
    case Target::LocalPosition: t.SetLocalPosition(v); break;
    case Target::LocalScale: t.SetLocalScale(v); break;
    case Target::Rotation: t.SetRotationZ(Degrees360(v.z)); break;
  }
  return kHandled;
}

float CATransform::GetF(const std::string& message) {
  const AtomMessage m(message);
  if (m.head() != "ld") {
    WarnUnexpected(message, kBadHead);
    return 0;
  }
  const std::string_view name = m.Part(1);
  const Transform& t = transform();
  Vector3 v;
  if (name == "position")
    v = t.position();
  else if (name == "localPosition")
    v = t.localPosition();
  else if (name == "rotation")
    v = Euler(t);
  else if (name == "localScale")
    v = t.localScale();
  else if (name == "lossyScale")
    v = t.lossyScale();
  else {
    WarnUnexpected(message, kBadPart);
    return 0;
  }
  // An axis other than x, y or z reads 0 without a warning, unlike an unknown property name.
  const auto axis = AxisOf(m.Part(2));
  return axis ? At(v, *axis) : 0;
}

int32_t CATransform::GetI(const std::string& message) {
  const AtomMessage m(message);
  if (m.head() != "gameObject") {
    WarnUnexpected(message, kBadHead);
    return 0;
  }
  const std::string_view what = m.Part(1);
  // Inactive answers -1, not 0, which keeps it apart from the 0 of an unknown name; a plain
  // nonzero test would take it for active.
  if (what == "activeSelf") return gameObject().activeSelf() ? 1 : -1;
  if (what == "activeInHierarchy") return gameObject().activeInHierarchy() ? 1 : -1;
  return 0;
}

}  // namespace qylvane
