// Ref<T>: the way to hold a game object or component across frames. Cheap to copy; reads null from
// the moment the object is destroyed. Guarded() turns a callback bound to an object into a no-op once
// that object is gone.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : object_(object) {
    if (object) life_ = object->life_;
  }
  Ref(T& object) : Ref(&object) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : object_(other.object_), life_(other.life_) {}

  T* Get() const { return life_ && life_->alive ? object_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // Two refs are equal when they point at the same live object, or both read null.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  template <class U>
  friend class Ref;
  T* object_ = nullptr;
  std::shared_ptr<Object::Life> life_;
};

template <class T>
Ref(T*) -> Ref<T>;
template <class T>
Ref(T&) -> Ref<T>;

// Wraps `f` so that calling it does nothing once `target` is destroyed.
template <class T, class F>
auto Guarded(T* target, F f) {
  return [ref = Ref<T>(target), f = std::move(f)](auto&&... args) {
    if (ref) f(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace engine
