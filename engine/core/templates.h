// Templates: factory functions registered by key that build an object tree. Instantiate runs the
// factory on a fresh root (named after the key) and wakes the finished tree in one go, so no Awake
// sees a half-built template.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"

namespace engine {

class Templates {
 public:
  using Factory = std::function<void(GameObject& root)>;

  static Templates& Current();

  // A second registration under the same key replaces the first.
  void Register(std::string key, Factory factory);
  bool Has(std::string_view key) const;
  // Null (logged) for an unknown key.
  GameObject* Instantiate(std::string_view key, GameObject* parent = nullptr);

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

// Templates::Current().Instantiate(key, parent).
GameObject* Instantiate(std::string_view key, GameObject* parent = nullptr);

}  // namespace engine
