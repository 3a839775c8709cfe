// The asset keys a card names. Layout, avatar and background ids come from the server and from other
// players, so they are checked before they reach the asset store: a catalogue key never holds a path
// separator, "..", a control character or a blank, and a layout id is "layout." and a name. The store
// then looks the key up in the catalogue; a key of another asset type is a failed load there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qylvane {

class CardKeys {
 public:
  static constexpr std::string_view kLayoutPrefix = "layout.";
  static constexpr std::string_view kTemplatePrefix = "qylcard.";
  static constexpr std::string_view kHiResSuffix = ".HiRes";
  static constexpr const char* kPlaceholderLayout = "layout.StaticPlaceholder";

  // Whether `key` may be looked up in the catalogue at all.
  static bool IsCatalogueKey(std::string_view key);
  // "qylcard." + the layout id without its "layout." prefix; none for an id that is not a layout id.
  static std::optional<std::string> TemplateKey(std::string_view layoutId);
  // An avatar's or a background's key, when it may be looked up; none for an empty or unsafe one.
  static std::optional<std::string> ImageKey(std::string_view id);
};

}  // namespace qylvane
