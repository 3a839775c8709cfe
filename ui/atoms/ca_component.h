// The base of every code atom: a scene component that exposes one object's properties and actions
// through string messages ("sizeDelta.y", "call.show"), so that authored data (tween targets, event
// lists, calculator programs) can drive it without code written for each case. The ten operations
// below are the whole protocol; an atom overrides the ones it takes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "ui/tween/tween_message_target.h"

namespace qylvane {

class CAComponent : public engine::Behaviour, public TweenMessageTarget {
 public:
  // What the value-returning sends answer.
  static constexpr int32_t kHandled = -1;
  static constexpr int32_t kNotTaken = 0;  // the base: the atom takes no message of this kind
  static constexpr int32_t kBadHead = 1;
  static constexpr int32_t kBadPart = 3;  // the head was known, a later part was not

  bool initialized = false;

  virtual void Send(const std::string& message);
  virtual int32_t SendI(const std::string& message, int32_t value);
  float SendF(const std::string& message, float value) override;
  virtual std::string SendS(const std::string& message, const std::string& value);
  virtual void SendC(const std::string& message, CAComponent* value);
  virtual int32_t GetI(const std::string& message);
  virtual float GetF(const std::string& message);
  virtual std::string GetS(const std::string& message);
  virtual CAComponent* GetC(const std::string& message);
  virtual void Init();

  // Runs `Init` once, at the first message rather than when the object is made.
  void CheckInit();

  // "Unexpected message `m` (code)", logged as a warning.
  static void WarnUnexpected(std::string_view message, int32_t code);
};

}  // namespace qylvane
