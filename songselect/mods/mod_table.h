// The six mods in the panel's order: the name in their stored key ("Mods." + name + "." + uid), the
// product that unlocks each, and how many states a button cycles through. Loading and storing them per
// user into the chosen mods that the level reads (ChosenMods).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qylvane {

class ModTable {
 public:
  enum class Mod { Mirror, NoFail, NoBad, BorderHealthBar, HideHealthBar, AutoPlay };
  struct Row {
    Mod mod;
    std::string_view name;
    int32_t product;
    // Off and on, or off and the border levels.
    int32_t states;
  };
  static constexpr size_t kCount = 6;
  static constexpr std::array<Row, kCount> kRows{{
      {Mod::Mirror, "Mirror", 2, 2},
      {Mod::NoFail, "NoFail", 3, 2},
      {Mod::NoBad, "NoBad", 4, 2},
      {Mod::BorderHealthBar, "BorderHealthBar", 5, 4},
      {Mod::HideHealthBar, "HideHealthBar", 6, 2},
      {Mod::AutoPlay, "AutoPlay", 7, 2},
  }};
  // Owning it shows the panel as owning any mod does.
  static constexpr int32_t kPanelProduct = 10019;

  using States = std::array<int32_t, kCount>;

  // The chosen mods now, as button states.
  static States Chosen();
  // Reads the six stored values of the user into the chosen mods and answers them; a stored border
  // level beyond the button's states is taken as the nearest one it has.
  static States Load(const std::string& userId);
  // Sets the chosen mod and stores it for the user (a bool for the on/off mods, the level itself for
  // the border).
  static void Store(Mod mod, int32_t state, const std::string& userId);
  // The item name's locale key of the mod that `product` unlocks: "levelSelect.mod.mod" + (product - 1).
  static std::string NameKey(int32_t product);
};

}  // namespace qylvane
