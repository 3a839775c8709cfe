// A small bag of named shader properties (colours, floats, ints) as a material carries them. Each kind
// has its own names: a colour and a float may share a name without touching each other.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class MaterialProperties {
 public:
  void SetColor(std::string_view name, Color value);
  void SetFloat(std::string_view name, float value);
  void SetInt(std::string_view name, int value);

  // A missing property reads as the fallback.
  Color GetColor(std::string_view name, Color fallback = Color::Clear()) const;
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  int GetInt(std::string_view name, int fallback = 0) const;

  bool HasColor(std::string_view name) const { return colors_.contains(name); }
  bool HasFloat(std::string_view name) const { return floats_.contains(name); }
  bool HasInt(std::string_view name) const { return ints_.contains(name); }

  bool operator==(const MaterialProperties&) const = default;

 private:
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
};

}  // namespace engine
