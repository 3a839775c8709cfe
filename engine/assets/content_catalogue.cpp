/*
 * Parses the catalogue text into a list of entries and an index from key to list position, with
 * refused entries held in a separate map. Faults are of two kinds: a malformed entry or repeated
 * key fails the whole parse, while a well-formed entry that cannot be served is only set aside
 * with its reason. The lookups return pointers into the catalogue's own storage, so they hold only
 * while that catalogue is neither replaced nor destroyed.
 */
#include "engine/assets/content_catalogue.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_provider.h"
#include "engine/crypto/sha256.h"

namespace engine {

namespace {

using Json = nlohmann::json;

Error EntryError(size_t index, std::string_view what) {
  return Error("entry " + std::to_string(index) + ": " + std::string(what));
}

// Reads an optional string field; false when present with another type.
bool ReadString(const Json& entry, const char* name, std::string& out, bool required) {
  auto it = entry.find(name);
  // An absent optional field leaves `out` as it was, so the entry keeps its default.
  if (it == entry.end()) return !required;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

bool ContentCatalogue::IsSafeRelativePath(std::string_view file) {
  if (file.empty() || file.front() == '/') return false;
  if (file.find('\0') != std::string_view::npos || file.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // Each part between slashes is compared whole: `a/../b` is refused at its second part, while
  // `a..b` is a plain name and passes.
  while (start <= file.size()) {
    size_t end = file.find('/', start);
    if (end == std::string_view::npos) end = file.size();
    if (file.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

Result<ContentCatalogue> ContentCatalogue::Parse(std::string_view json) {
  // The last argument turns exceptions off, so bad text comes back as a discarded value, tested
  // next.
  Json root = Json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded()) return Error("not valid JSON");
  if (!root.is_object()) return Error("the top level is not an object");
  auto list = root.find("entries");
  if (list == root.end() || !list->is_array()) return Error("\"entries\" is missing or not an array");

  ContentCatalogue catalogue;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& item = (*list)[i];
    if (!item.is_object()) return EntryError(i, "not an object");
    CatalogueEntry entry;
    if (!ReadString(item, "key", entry.key, true)) return EntryError(i, "\"key\" is missing or not a string");
    if (!ReadString(item, "type", entry.type, true) || entry.type.empty()) {
      return EntryError(i, "\"type\" is missing or not a non-empty string");
    }
    if (!ReadString(item, "file", entry.file, true)) return EntryError(i, "\"file\" is missing or not a string");
    if (!ReadString(item, "group", entry.group, false)) return EntryError(i, "\"group\" is not a string");
    if (auto size = item.find("size"); size != item.end()) {
      // The sign test also catches numbers too large for the field: 2^63 is parsed as unsigned and
      // turns negative when converted. A number written as 3.0 is not an integer and is refused
      // too.
      if (!size->is_number_integer() || size->get<std::int64_t>() < 0) {
        return EntryError(i, "\"size\" is not a non-negative integer");
      }
      entry.size = size->get<std::int64_t>();
    }
    // Leaving the digest out is allowed, but once the field is present it must be well formed,
    // even if it is empty.
    if (!ReadString(item, "sha256", entry.sha256, false) || (item.contains("sha256") && !Sha256::IsHex(entry.sha256))) {
      return EntryError(i, "\"sha256\" is not 64 lowercase hex digits");
    }
    // Rejected keys are searched as well, so a second entry cannot quietly take the place of one
    // that was set aside.
    if (catalogue.byKey_.count(entry.key) || catalogue.rejected_.count(entry.key)) {
      return EntryError(i, "the key `" + entry.key + "` appears twice");
    }

    std::string rejection;
    // The key is judged before the file, so an entry with both faults reports the key. An entry
    // without a file is kept only for the type "template".
    if (!IsValidAssetKey(entry.key)) {
      rejection = "its key can never be looked up";
    } else if (entry.file.empty() ? entry.type != "template" : !IsSafeRelativePath(entry.file)) {
      rejection =
          entry.file.empty() ? "it names no file" : "its file `" + entry.file + "` is outside the content directory";
    }
    if (!rejection.empty()) {
      catalogue.rejected_.emplace(entry.key, std::move(rejection));
      continue;
    }
    // The position is taken before the push, so the third accepted entry is stored under 2.
    // Positions stay valid when the vector grows or the catalogue is copied, which pointers would
    // not. The key must be read before the entry is moved on the next line.
    catalogue.byKey_.emplace(entry.key, catalogue.entries_.size());
    catalogue.entries_.push_back(std::move(entry));
  }
  return catalogue;
}

const CatalogueEntry* ContentCatalogue::Find(std::string_view key) const {
  if (!IsValidAssetKey(key)) return nullptr;
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : &entries_[it->second];
}

const std::string* ContentCatalogue::RejectionOf(std::string_view key) const {
  auto it = rejected_.find(key);
  return it == rejected_.end() ? nullptr : &it->second;
}

std::vector<const CatalogueEntry*> ContentCatalogue::KeyOrGroup(std::string_view name) const {
  std::vector<const CatalogueEntry*> found;
  // Entries without a group hold an empty group name, so an empty `name` would otherwise match all
  // of them.
  if (name.empty()) return found;
  for (const auto& entry : entries_) {
    // One test covers both fields, so an entry whose key equals its group is listed once.
    if (entry.key == name || entry.group == name) found.push_back(&entry);
  }
  return found;
}

}  // namespace engine
