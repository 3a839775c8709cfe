// A material: a named shader choice with its property values. It is a plain value: renderers share
// one material by holding the same shared object, and copying it makes an instance that a single
// renderer may change without touching the others.
#pragma once

#include <string>

#include "engine/render/material_properties.h"

namespace engine {

struct Material {
  std::string name;
  std::string shader;
  MaterialProperties properties;

  // A copy for one renderer, named after its source so that logs tell the two apart.
  Material MakeInstance() const {
    Material copy = *this;
    copy.name += " (Instance)";
    return copy;
  }

  bool operator==(const Material&) const = default;
};

}  // namespace engine
