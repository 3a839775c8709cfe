/*
 * Builds the store's shared state and fills its replacement map, which the header's `Get` reads
 * for each new load. The feature check is consulted only while that map is rebuilt, so installing
 * another check changes no redirect until the list is passed in again.
 */
#include "core/assets/asset_store.h"

#include <cxxabi.h>

#include <cstdlib>

namespace qylvane {

AssetStore::AssetStore()
    : state_(std::make_shared<State>()), featureRequired_([](const std::string&) { return false; }) {
  // Made first, so that they outlive the store and the handles it gives back when the runtime ends.
  engine::Runtime::Current().Get<SaveManagement>();
  engine::Runtime::Current().Get<engine::AssetSystem>();
}

AssetStore& AssetStore::Current() { return engine::Runtime::Current().Get<AssetStore>(); }

void AssetStore::SetResourceReplacements(const std::vector<ResourceReplacementInfo>& infos) {
  auto& map = state_->resourceReplacement;
  map.clear();
  for (const auto& info : infos) {
    if (!featureRequired_(info.withFeature)) continue;
    // When an old key occurs twice among the accepted entries, the later pair wins.
    for (const auto& pair : info.pairs) map[pair.oldKey] = pair.newKey;
  }
}

void AssetStore::SetFeatureRequiredCheck(FeatureRequiredCheck check) {
  if (check) {
    featureRequired_ = std::move(check);
  } else {
    // Calling an empty std::function throws, so an empty check becomes one that refuses every
    // feature.
    featureRequired_ = [](const std::string&) { return false; };
  }
}

std::string AssetStore::ShortTypeName(std::type_index type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string full = status == 0 && demangled ? demangled : type.name();
  // The demangler allocates with malloc; freeing null after a failure is harmless.
  std::free(demangled);
  // The last "::" outside template arguments starts the short name.
  size_t start = 0;
  int depth = 0;
  for (size_t i = 0; i + 1 < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    if (full[i] == '>') --depth;
    // "a::B<c::D>" gives start 3 and skips the inner "::" at depth 1, leaving "B<c::D>".
    if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

}  // namespace qylvane
