/*
 * Carries mod states between the user's save and ChosenMods, one kRows entry a mod. Load and Store
 * both pass through Set, so ChosenMods follows what is read or written.
 */
#include "songselect/mods/mod_table.h"

#include <algorithm>

#include "core/save/chosen_mods.h"
#include "core/save/save_management.h"

namespace qylvane {

namespace {

// The border passes its level through; the others take any non-zero state as on.
void Set(ModTable::Mod mod, int32_t state) {
  switch (mod) {
    case ModTable::Mod::Mirror: return ChosenMods::SetMirror(state != 0);
    case ModTable::Mod::NoFail: return ChosenMods::SetNoFail(state != 0);
    case ModTable::Mod::NoBad: return ChosenMods::SetNoBad(state != 0);
    case ModTable::Mod::BorderHealthBar: return ChosenMods::SetBorderHealthBar(state);
    case ModTable::Mod::HideHealthBar: return ChosenMods::SetHideHealthBar(state != 0);
    case ModTable::Mod::AutoPlay: return ChosenMods::SetAutoPlay(state != 0);
  }
}

}  // namespace

ModTable::States ModTable::Chosen() {
  // The order must match Mod and kRows, since states are indexed by position.
  return {ChosenMods::Mirror() ? 1 : 0,  ChosenMods::NoFail() ? 1 : 0,        ChosenMods::NoBad() ? 1 : 0,
          ChosenMods::BorderHealthBar(), ChosenMods::HideHealthBar() ? 1 : 0, ChosenMods::AutoPlay() ? 1 : 0};
}

ModTable::States ModTable::Load(const std::string& userId) {
  SaveManagement& save = SaveManagement::Current();
  States states{};
  for (size_t i = 0; i < kCount; ++i) {
    const Row& row = kRows[i];
    const std::string key = SaveManagement::ModsKey(row.name, userId);
    int32_t state = 0;
    if (row.mod == Mod::BorderHealthBar) {
      // With four states the range is 0 to 3: a stored 7 loads as 3, -1 as 0. The save itself is
      // not rewritten.
      state = std::clamp(save.LoadInt(key, 0), 0, row.states - 1);
    } else {
      state = save.LoadBool(key, false) ? 1 : 0;
    }
    states[i] = state;
    Set(row.mod, state);
  }
  return states;
}

void ModTable::Store(Mod mod, int32_t state, const std::string& userId) {
  Set(mod, state);
  // Holds because kRows lists the mods in enum order.
  const Row& row = kRows[static_cast<size_t>(mod)];
  const std::string key = SaveManagement::ModsKey(row.name, userId);
  if (mod == Mod::BorderHealthBar) {
    SaveManagement::Current().SaveInt(key, state);
  } else {
    SaveManagement::Current().SaveBool(key, state != 0);
  }
}

// Product 5 gives the key ending in mod4.
std::string ModTable::NameKey(int32_t product) { return "levelSelect.mod.mod" + std::to_string(product - 1); }

}  // namespace qylvane
