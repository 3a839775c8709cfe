// A loader turns the bytes of one catalogue entry into the asset object of its type. A provider keeps one
// loader per asset type name ("text", "sprite", "cueSheet", "template", ...); a new asset type is a newly
// registered loader.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/any_asset.h"

namespace engine {

struct AssetSource {
  std::string key;
  std::string type;
  // The entry's file inside the content directory, as the catalogue names it; empty when it has none.
  std::string file;
  std::vector<unsigned char> bytes;
};

struct AssetLoadResult {
  AnyAsset asset;
  // Why the load failed; empty on success.
  std::string error;

  static AssetLoadResult Success(AnyAsset asset) { return {std::move(asset), {}}; }
  static AssetLoadResult Failure(std::string error) { return {{}, std::move(error)}; }
  bool ok() const { return error.empty() && asset.HasValue(); }
};

using AssetLoader = std::function<AssetLoadResult(const AssetSource& source)>;

}  // namespace engine
