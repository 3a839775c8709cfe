/*
 * Hands the catalogue text to the JSON reader, which fills AssetList.
 */
#include "core/catalogue/asset_list.h"

#include "engine/text/json_reader.h"

namespace qylvane {

engine::Result<AssetList> AssetList::Read(std::string_view text) { return engine::ReadJson<AssetList>(text); }

}  // namespace qylvane
