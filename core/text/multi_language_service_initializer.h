// Loads the built-in locale tables when its start-up scene creates it (rollback languages first, the
// current language last, so that it wins), and, once the downloadable catalogue is up to date, loads
// them again from their downloaded replacements ("local." + file name) and destroys its object. It
// survives scene loads and goes away when the main menu becomes active, unless a reload is running.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/text/language_file.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class MultiLanguageServiceInitializer : public engine::Behaviour {
 public:
  static constexpr const char* kMainMenuScene = "MainMenu";
  static constexpr const char* kDownloadPrefix = "local.";

  MultiLanguageServiceInitializer() = default;
  explicit MultiLanguageServiceInitializer(std::vector<LanguageFile> files) : languageFiles(std::move(files)) {}

  // The live initializer, or null.
  static MultiLanguageServiceInitializer* instance();
  // Starts the reload on the live initializer; nothing when there is none.
  static void UpdateLocaleFile();

  std::vector<LanguageFile> languageFiles;  // set before the object becomes active
  const std::optional<LanguageFile>& currentLangFile() const { return currentLangFile_; }
  bool loading() const { return loading_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct Slot {
    engine::Ref<MultiLanguageServiceInitializer> instance;
  };

  engine::Routine Reload();
  void RemoveSceneListener();

  std::optional<LanguageFile> currentLangFile_;
  bool loading_ = false;
  std::uint64_t sceneListener_ = 0;
};

}  // namespace qylvane
