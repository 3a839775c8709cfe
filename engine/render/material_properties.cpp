/*
 * Keeps three separate maps, one per value type, behind one shared insert-or-overwrite helper and
 * one shared lookup. Reading a missing name returns the fallback without inserting it, so reads
 * cannot change whether two property sets compare equal.
 */
#include "engine/render/material_properties.h"

namespace engine {
namespace {

template <class T>
void Put(std::map<std::string, T, std::less<>>& table, std::string_view name, T value) {
  // The transparent comparator std::less<> lets the string_view be searched for directly, so a
  // std::string key is built only when a name is first set.
  auto it = table.find(name);
  if (it != table.end())
    it->second = value;
  else
    table.emplace(std::string(name), value);
}

template <class T>
T Find(const std::map<std::string, T, std::less<>>& table, std::string_view name, T fallback) {
  auto it = table.find(name);
  return it != table.end() ? it->second : fallback;
}

}  // namespace

void MaterialProperties::SetColor(std::string_view name, Color value) { Put(colors_, name, value); }
void MaterialProperties::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
void MaterialProperties::SetInt(std::string_view name, int value) { Put(ints_, name, value); }

Color MaterialProperties::GetColor(std::string_view name, Color fallback) const {
  return Find(colors_, name, fallback);
}
float MaterialProperties::GetFloat(std::string_view name, float fallback) const {
  return Find(floats_, name, fallback);
}
int MaterialProperties::GetInt(std::string_view name, int fallback) const { return Find(ints_, name, fallback); }

}  // namespace engine
