// The base of everything a Ref can point at (game objects and components). It carries the shared
// life flag that refs read, so "the object is gone" is a check, never a dangling pointer.
#pragma once

#include <memory>

namespace engine {

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // True from the moment Destroy marks the object (before its memory is freed at the end of the frame).
  bool IsDestroyed() const { return !life_->alive; }

 protected:
  Object();

 private:
  friend class World;
  template <class T>
  friend class Ref;
  struct Life {
    bool alive = true;
  };
  std::shared_ptr<Life> life_;
};

}  // namespace engine
