// The loaders of the built-in asset types: "text" (`TextAsset`), "sprite" (`Sprite`, PNG) and "cueSheet"
// (`CueSheetData`, the audio file's bytes for the audio device). Each names its object after the key.
#pragma once

#include "engine/assets/asset_loader.h"

namespace engine {

AssetLoadResult LoadTextAsset(const AssetSource& source);
AssetLoadResult LoadSpriteAsset(const AssetSource& source);
AssetLoadResult LoadCueSheetAsset(const AssetSource& source);

}  // namespace engine
