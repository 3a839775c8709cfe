// The content cache on disk: downloaded files named by their SHA-256, the downloads under way beside
// them, and the catalogue taken last. A file reaches its final name only whole and checked (written to
// its partial name, flushed to disk, renamed, the folder flushed), so a crash leaves either no entry or
// a good one, never a corrupt one; a partial file is what a later download resumes from. Digests come
// from a catalogue and are checked as 64 hex digits before they name a file.
//
//   <root>/catalog.json            the catalogue taken last (replaced atomically)
//   <root>/files/<sha256>           finished files
//   <root>/partial/<sha256>         a download under way, or cut off
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine {

class ContentCache {
 public:
  static constexpr const char* kCatalogueFile = "catalog.json";

  // Makes the folders when missing.
  static Result<ContentCache> Open(const std::filesystem::path& root);

  const std::filesystem::path& root() const { return root_; }
  // Null paths for a digest that is not 64 lowercase hex digits.
  std::filesystem::path FilePath(const std::string& sha256) const;
  std::filesystem::path PartialPath(const std::string& sha256) const;

  // A finished file of that digest and size is present (its content is checked when it is read).
  bool Has(const std::string& sha256, std::int64_t size) const;
  // The bytes of a finished file, checked against size and digest; a file that fails the check is
  // removed, so that it is fetched again.
  Result<std::vector<unsigned char>> Read(const std::string& sha256, std::int64_t size);
  // The bytes a cut-off download of this digest holds (0 when none).
  std::int64_t PartialSize(const std::string& sha256) const;
  // Flushes the partial file and gives it its final name.
  Result<void> Commit(const std::string& sha256);
  // Removes the finished and the partial file of a digest.
  void Remove(const std::string& sha256);

  std::optional<std::string> ReadCatalogue() const;
  Result<void> WriteCatalogue(const std::string& text);

 private:
  explicit ContentCache(std::filesystem::path root) : root_(std::move(root)) {}

  std::filesystem::path root_;
};

}  // namespace engine
