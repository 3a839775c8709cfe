// Puts one property of a target into a set value at once, typically a panel's start pose before a
// tween group plays.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/event_list.h"

namespace qylvane {

class TweenInitInfo : public engine::Behaviour {
 public:
  enum class TweenInitType : int32_t {
    Position = 0,                // world position, xyz
    LocalPosition = 1,           // xyz
    AnchoredPosition = 2,        // xy
    Scale = 3,                   // local scale, xyz
    SizeDelta = 4,               // xy
    Alpha = 5,                   // graphic alpha, x
    GroupAlpha = 6,              // x
    SpriteAlpha = 7,             // x
    AnchorMin = 8,               // xy
    AnchorMax = 9,               // xy
    Color = 10,                  // xyzw
    Rotation = 11,               // local Euler angles, xyz
    AnchorMinKeepPosition = 12,  // xy; the world position stays
    AnchorMaxKeepPosition = 13,  // xy; the world position stays
  };

  engine::Ref<engine::Component> targetComponent;
  TweenInitType type = TweenInitType::Position;
  bool useOnInit = false;
  engine::Vector4 target;
  engine::EventList<> onInit;
  bool autoInit = false;

  // Runs `onInit` (when used) and then writes `target`; a missing target or one of the wrong kind gets
  // nothing written.
  void Init();

 protected:
  void Start() override;
};

}  // namespace qylvane
