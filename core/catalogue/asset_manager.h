// Loads the level catalogue ("AssetList") once per login and turns it into the level model: the
// asset store's key replacements, the challenge hints, the levels with their serials and discs, and
// the player bar's layout colours. A scene component on the app root; it holds the catalogue's load
// handle for as long as it lives.
#pragma once

#include <functional>
#include <memory>

#include "core/catalogue/asset_list.h"
#include "engine/assets/asset_handle.h"
#include "engine/assets/text_asset.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace qylvane {

class LevelControl;

class AssetManager : public engine::Behaviour {
 public:
  static constexpr const char* kRoutineName = "LoadAssetList";

  // The loaded catalogue; null before the first successful load.
  std::shared_ptr<AssetList> assetList;
  // The last load succeeded.
  bool loadAssetListOver = false;
  // Where the level model goes; when unset, the LevelControl on this component's object.
  engine::Ref<LevelControl> levelControl;

  // Loads the catalogue and builds the level model, then calls `onFinished` (may be empty). A failed
  // load (or a catalogue that cannot be read) shows a retry popup: confirming runs the load again on
  // this component with the same `onFinished`, anything else quits the application.
  engine::Routine LoadAssetList(std::function<void()> onFinished);

  void OnDestroy() override;

 private:
  void OnLoadFailed(const std::string& why, std::function<void()> onFinished);
  void Apply(std::shared_ptr<AssetList> list);
  LevelControl* TargetLevelControl();

  engine::AssetHandle<engine::TextAsset> handle_;
};

}  // namespace qylvane
