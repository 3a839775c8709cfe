// A loader turns the bytes of one catalogue entry into the asset object of its type. A provider keeps one
// loader per asset type name ("text", "sprite", "cueSheet", "template", ...); a new asset type is a newly
// registered loader.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/any_asset.h"
#include "engine/core/result.h"

namespace engine {

struct AssetSource {
  std::string key;
  std::string type;
  // The entry's file inside the content directory, as the catalogue names it; empty when it has none.
  std::string file;
  std::vector<unsigned char> bytes;
};

// Gives the loaded object, or why the load failed. A success that holds no object fails the load too.
using AssetLoader = std::function<Result<AnyAsset>(const AssetSource& source)>;

}  // namespace engine
