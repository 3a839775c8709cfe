// The fixture of the tests that read the built pack: its catalogue entries by key and the level
// catalogue.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/content/pack_files.h"

namespace qylvane::content::testing {

using nlohmann::json;

class BuiltPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog = ReadJson(BuiltPack() / "catalog.json");
    ASSERT_FALSE(catalog.is_discarded()) << "the build did not write " << BuiltPack() / "catalog.json";
    for (const json& e : catalog["entries"]) entries[e["key"].get<std::string>()] = e;
    ASSERT_TRUE(entries.count("AssetList"));
    assetList = ReadJson(BuiltPack() / entries["AssetList"]["file"].get<std::string>());
    ASSERT_FALSE(assetList.is_discarded());
  }

  // The file of a catalogue entry of the given type, or an empty path.
  std::filesystem::path FileOf(const std::string& key, const std::string& type) {
    auto it = entries.find(key);
    if (it == entries.end() || it->second["type"] != type) return {};
    return BuiltPack() / it->second["file"].get<std::string>();
  }

  json Chart(const std::string& id) { return ReadJson(FileOf(id, "text")); }

  json catalog, assetList;
  std::map<std::string, json> entries;
};

}  // namespace qylvane::content::testing
