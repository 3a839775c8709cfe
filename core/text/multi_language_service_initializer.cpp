/*
 * Fills the locale table at start-up and can fill it again from downloaded files. Awake registers
 * the object in a runtime slot, listens for scene changes and loads the built-in texts.
 * UpdateLocaleFile finds the object through that slot and starts Reload, which waits for each
 * download, loads all texts in one go and destroys the object. The `loading_` flag decides who
 * ends the object's life: the scene listener when no reload runs, otherwise Reload itself.
 */
#include "core/text/multi_language_service_initializer.h"

#include <functional>
#include <string>

#include "core/text/multi_language_service.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace qylvane {
namespace {

// Releases a download request however the reload ends, also when its host is destroyed mid-wait.
class ReleaseOnExit {
 public:
  explicit ReleaseOnExit(const engine::AssetHandle<engine::TextAsset>& handle) : handle_(handle) {}
  ~ReleaseOnExit() { handle_.Release(); }
  // A copy would release the same request a second time.
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

 private:
  // The guard keeps its own handle, so it does not depend on the caller's variable.
  engine::AssetHandle<engine::TextAsset> handle_;
};

bool IsDone(const engine::AssetHandle<engine::TextAsset>& handle) { return handle.IsDone(); }

}  // namespace

MultiLanguageServiceInitializer* MultiLanguageServiceInitializer::instance() {
  return engine::Runtime::Current().Get<Slot>().instance.Get();
}

void MultiLanguageServiceInitializer::UpdateLocaleFile() {
  MultiLanguageServiceInitializer* live = instance();
  if (!live) return;
  // Set before the routine starts, so that a switch to the main menu during the wait does not
  // destroy the object and its reload.
  live->loading_ = true;
  live->StartRoutine(live->Reload(), "UpdateLocaleFile");
}

void MultiLanguageServiceInitializer::Awake() {
  engine::Runtime::Current().Get<Slot>().instance = this;
  // Only an object without a parent is marked to survive scene loads; a child lives as long as its
  // parent does.
  if (!gameObject().parent()) engine::DontDestroyOnLoad(gameObject());
  // The listener captures a weak reference instead of `this`, as the scene loader may call it
  // after the object is gone.
  engine::Ref<MultiLanguageServiceInitializer> self(this);
  sceneListener_ = engine::SceneLoader::Current().AddActiveSceneChangedListener(
      [self](const engine::Scene&, const engine::Scene& next) {
        MultiLanguageServiceInitializer* live = self.Get();
        if (!live || next.name != kMainMenuScene) return;
        if (!live->loading_) engine::Destroy(&live->gameObject());
        // Removed even while a reload is running, because Reload destroys the object itself when
        // it finishes.
        live->RemoveSceneListener();
      });

  const std::string current = MultiLanguageService::LanguageId();
  for (const LanguageFile& file : languageFiles) {
    // The match is tested before the rollback flag, so a rollback language that is also the
    // current one is put aside and loaded once, after the loop.
    if (file.langId == current) {
      currentLangFile_ = file;
    } else if (file.isRollbackLanguage) {
      for (const LanguageFile::TextFile& text : file.files) MultiLanguageService::LoadText(text.text);
    }
  }
  if (currentLangFile_) {
    for (const LanguageFile::TextFile& text : currentLangFile_->files) MultiLanguageService::LoadText(text.text);
  }
}

void MultiLanguageServiceInitializer::OnDestroy() {
  // The listener holds only a weak reference, but leaving it behind would keep one dead entry per
  // start-up (the start-up scenes come back after every logout).
  RemoveSceneListener();
  Slot& slot = engine::Runtime::Current().Get<Slot>();
  // A newer initializer may have taken the slot by now, and it must stay registered. The slot is
  // cleared only when it holds this object or a dead reference.
  if (slot.instance.Get() == this || !slot.instance) slot.instance = nullptr;
}

// Can be called more than once: zero means no listener is registered. The scene loader is looked
// up with Find and tested, so its absence is tolerated.
void MultiLanguageServiceInitializer::RemoveSceneListener() {
  if (sceneListener_ == 0) return;
  if (auto* scenes = engine::Runtime::Current().Find<engine::SceneLoader>()) {
    scenes->RemoveActiveSceneChangedListener(sceneListener_);
  }
  sceneListener_ = 0;
}

engine::Routine MultiLanguageServiceInitializer::Reload() {
  // Copies: the scene's lists may change while the routine waits.
  std::vector<LanguageFile> order;
  // Same order as in Awake: rollback languages first and the current one last, left out of the
  // first group so that it is not downloaded twice.
  for (const LanguageFile& file : languageFiles) {
    if (file.isRollbackLanguage && !(currentLangFile_ && file.langId == currentLangFile_->langId))
      order.push_back(file);
  }
  if (currentLangFile_) order.push_back(*currentLangFile_);

  std::string buffer;
  for (const LanguageFile& language : order) {
    for (const LanguageFile::TextFile& file : language.files) {
      const std::string key = kDownloadPrefix + file.name;
      engine::AssetProvider& assets = engine::Runtime::Current().Get<engine::AssetSystem>().provider();
      const engine::AssetHandle<engine::TextAsset> handle = assets.LoadAsset<engine::TextAsset>(key);
      const ReleaseOnExit release(handle);
      co_await engine::WaitUntil(std::bind(IsDone, handle));
      // A line break between files, so that a file without a final one does not swallow the next
      // file's first line.
      if (!buffer.empty() && !buffer.ends_with('\n')) buffer.push_back('\n');
      if (const std::shared_ptr<engine::TextAsset> downloaded = handle.Result()) {
        buffer += downloaded->bytes;
      } else {
        engine::Log::Warning("Locale file " + key + " not loaded, the built-in one stays: " + handle.Error());
        buffer += file.text;
      }
    }
  }
  // The buffer is loaded only after every download has ended, so the table keeps the built-in
  // texts during the wait. Keys that the new texts lack keep their earlier definitions.
  MultiLanguageService::LoadText(buffer);
  loading_ = false;
  engine::Destroy(&gameObject());
}

}  // namespace qylvane
