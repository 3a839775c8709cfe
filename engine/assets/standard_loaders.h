// The loaders of the built-in asset types: "text" (`TextAsset`), "sprite" (`Sprite`, PNG) and "cueSheet"
// (`CueSheetData`, the audio file's bytes for the audio device). Each names its object after the key.
#pragma once

#include "engine/assets/asset_loader.h"

namespace engine {

Result<AnyAsset> LoadTextAsset(const AssetSource& source);
Result<AnyAsset> LoadSpriteAsset(const AssetSource& source);
Result<AnyAsset> LoadCueSheetAsset(const AssetSource& source);

}  // namespace engine
