// The loader of the asset type "video": the file is opened as a player would open it (its container
// read, a decodable picture stream found), and its bytes and stream facts become a VideoClip named
// after the key. A file that is no video, or whose pictures cannot be decoded, fails the load.
#pragma once

#include "engine/assets/asset_loader.h"

namespace engine {

Result<AnyAsset> LoadVideoClipAsset(const AssetSource& source);

}  // namespace engine
