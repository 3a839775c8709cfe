// The catalogue of a content directory, read from its catalog.json: one entry per key with the asset
// type, the file inside the directory, the download group, the size in bytes and the SHA-256 that a
// downloaded copy of the file is checked against. Keys are looked up
// here and never joined into paths; a file that could leave the directory rejects its entry.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace engine {

struct CatalogueEntry {
  std::string key;
  std::string type;
  std::string file;
  std::string group;
  std::int64_t size = 0;
  // 64 lowercase hex digits; empty when the catalogue gives none.
  std::string sha256;
};

class ContentCatalogue {
 public:
  // A catalogue, or the reason the text is not one. Entries that cannot be served (a key that can
  // never be looked up, a file outside the directory) are kept aside with their reason.
  static Result<ContentCatalogue> Parse(std::string_view json);

  // A relative path that stays inside its directory: not empty, not absolute, no ".." part, no
  // backslash, no NUL.
  static bool IsSafeRelativePath(std::string_view file);

  // The entry of a key; null for an unknown, rejected or invalid key.
  const CatalogueEntry* Find(std::string_view key) const;
  // Why the entry of a key was rejected; null when it was not.
  const std::string* RejectionOf(std::string_view key) const;
  // The entries whose key or group is `name`, in catalogue order.
  std::vector<const CatalogueEntry*> KeyOrGroup(std::string_view name) const;

  const std::vector<CatalogueEntry>& entries() const { return entries_; }
  const std::map<std::string, std::string, std::less<>>& rejected() const { return rejected_; }

 private:
  std::vector<CatalogueEntry> entries_;
  std::map<std::string, size_t, std::less<>> byKey_;
  std::map<std::string, std::string, std::less<>> rejected_;
};

}  // namespace engine
