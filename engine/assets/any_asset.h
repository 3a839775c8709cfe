// A loaded asset of any type, tagged with its C++ type, as loaders hand it to a provider. New asset types
// need no change here: a loader wraps whatever object it makes.
#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>

namespace engine {

class AnyAsset {
 public:
  AnyAsset() = default;

  template <class T>
  static AnyAsset Of(std::shared_ptr<T> object) {
    AnyAsset asset;
    if (!object) return asset;
    asset.type_ = std::type_index(typeid(T));
    asset.object_ = std::move(object);
    return asset;
  }

  bool HasValue() const { return object_ != nullptr; }
  std::type_index type() const { return type_; }
  template <class T>
  bool Is() const {
    return object_ && type_ == std::type_index(typeid(T));
  }
  // The object when it is a T; null otherwise.
  template <class T>
  std::shared_ptr<T> As() const {
    return Is<T>() ? std::static_pointer_cast<T>(object_) : nullptr;
  }

 private:
  std::shared_ptr<void> object_;
  std::type_index type_ = std::type_index(typeid(void));
};

}  // namespace engine
