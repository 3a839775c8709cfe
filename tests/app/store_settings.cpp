// Writes entries into the settings store of a config folder, as an earlier run of the game (its
// settings screen) would have left them, for the play command's tests.
//
//   store_settings CONFIG_HOME KEY=VALUE...   ("True"/"False" store a bool, anything else a float)
//
// CONFIG_HOME is what the game finds in XDG_CONFIG_HOME.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/save/save_management.h"
#include "engine/core/runtime.h"
#include "engine/platform/preferences.h"
#include "engine/text/number_format.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: store_settings CONFIG_HOME KEY=VALUE...\n");
    return 2;
  }
  engine::Runtime runtime;
  runtime.Get<engine::Preferences>().SetPath(std::filesystem::path(argv[1]) / "qylvane" /
                                             engine::Preferences::kFileName);
  qylvane::SaveManagement& store = qylvane::SaveManagement::Current();
  for (int i = 2; i < argc; ++i) {
    const std::string entry = argv[i];
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "store_settings: '%s' is not KEY=VALUE\n", argv[i]);
      return 2;
    }
    const std::string key = entry.substr(0, equals), value = entry.substr(equals + 1);
    if (auto flag = qylvane::SaveManagement::ParseBool(value)) {
      store.SaveBool(key, *flag);
      continue;
    }
    auto number = engine::NumberFormat::ParseFloat(value);
    if (!number) {
      std::fprintf(stderr, "store_settings: '%s' is neither a bool nor a number\n", value.c_str());
      return 2;
    }
    store.SaveFloat(key, *number);
  }
  return runtime.Get<engine::Preferences>().HasUnsavedChanges() ? 1 : 0;
}
