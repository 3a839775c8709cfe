/*
 * Checks ids and turns them into asset keys; both key makers rely on IsCatalogueKey.
 */
#include "cards/card/card_keys.h"

namespace qylvane {

bool CardKeys::IsCatalogueKey(std::string_view key) {
  if (key.empty() || key.find("..") != std::string_view::npos) return false;
  for (const char c : key) {
    // Where char is signed, bytes from 0x80 up would otherwise be negative and refused as control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

std::optional<std::string> CardKeys::TemplateKey(std::string_view layoutId) {
  // The size test refuses a bare "layout."; "layout.Foo" goes on to become "qylcard.Foo".
  if (!layoutId.starts_with(kLayoutPrefix) || layoutId.size() == kLayoutPrefix.size()) return std::nullopt;
  if (!IsCatalogueKey(layoutId)) return std::nullopt;
  return std::string(kTemplatePrefix) + std::string(layoutId.substr(kLayoutPrefix.size()));
}

std::optional<std::string> CardKeys::ImageKey(std::string_view id) {
  if (!IsCatalogueKey(id)) return std::nullopt;
  return std::string(id);
}

}  // namespace qylvane
