/*
 * Writes the files of a pack under one root folder and keeps the catalogue that lists them. Add
 * stores new bytes, AddWritten takes in a file already on disk, Alias gives an existing file a
 * further key, and Template lists a key with no file; all of them end in List. List feeds two
 * records: entries_, which Catalog prints in call order, and byKey_, which Alias and FileOf
 * search.
 */
#include "content/gen/pack_catalogue.h"

#include <openssl/sha.h>

#include <fstream>
#include <sstream>

namespace qylvane::content {
namespace {

namespace fs = std::filesystem;

bool WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A file that cannot be opened gives nullopt, while an empty one gives an empty string, so the two
// stay distinct.
std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * SHA256_DIGEST_LENGTH);
  for (unsigned char b : digest) {
    // The high half of the byte comes first, so 0xAF becomes "af"; the 32 digest bytes make 64
    // characters.
    hex += kHex[b >> 4];
    hex += kHex[b & 0xF];
  }
  return hex;
}

PackCatalogue::PackCatalogue(fs::path root, std::string defaultGroup)
    : root_(std::move(root)), defaultGroup_(std::move(defaultGroup)) {}

bool PackCatalogue::Add(const std::string& key, const std::string& type, const std::string& file,
                        const std::string& bytes, const std::string& group) {
  // Nothing is recorded until the write has succeeded, so a failed call leaves the catalogue as it
  // was.
  if (!WriteBytes(PathOf(file), bytes)) return false;
  files_.push_back(file);
  List(key, type, {file, bytes.size(), Sha256Hex(bytes)}, group);
  return true;
}

bool PackCatalogue::AddWritten(const std::string& key, const std::string& type, const std::string& file,
                               const std::string& group) {
  const std::optional<std::string> bytes = ReadBytes(root_ / file);
  if (!bytes) return false;
  files_.push_back(file);
  List(key, type, {file, bytes->size(), Sha256Hex(*bytes)}, group);
  return true;
}

bool PackCatalogue::Alias(const std::string& key, const std::string& type, const std::string& existing,
                          const std::string& group) {
  const auto it = byKey_.find(existing);
  // Templates are in byKey_ too but have no file to share, so they are refused like unknown keys.
  // An alias can itself be aliased.
  if (it == byKey_.end() || it->second.file.empty()) return false;
  // Copied first, because List writes to byKey_, the map that holds this entry. No file is added
  // to files_, as none was written.
  const Listed listed = it->second;
  List(key, type, listed, group);
  return true;
}

void PackCatalogue::Template(const std::string& key, const std::string& group) { List(key, "template", {}, group); }

fs::path PackCatalogue::PathOf(const std::string& file) const {
  const fs::path path = root_ / file;
  std::error_code ec;
  // An error here is not reported by itself: if the folder is missing afterwards, opening the file
  // in WriteBytes fails and Add returns false.
  fs::create_directories(path.parent_path(), ec);
  return path;
}

// An unlisted key gives nullopt; a template's key gives an empty file name.
std::optional<std::string> PackCatalogue::FileOf(const std::string& key) const {
  const auto it = byKey_.find(key);
  if (it == byKey_.end()) return std::nullopt;
  return it->second.file;
}

std::string PackCatalogue::Catalog() const { return nlohmann::ordered_json{{"entries", entries_}}.dump(1) + "\n"; }

void PackCatalogue::List(const std::string& key, const std::string& type, const Listed& listed,
                         const std::string& group) {
  nlohmann::ordered_json entry = {{"key", key},
                                  {"type", type},
                                  {"file", listed.file},
                                  {"group", group.empty() ? defaultGroup_ : group},
                                  {"size", listed.size}};
  // Template entries have no hash, so the field is left out for them instead of being written
  // empty.
  if (!listed.sha256.empty()) entry["sha256"] = listed.sha256;
  entries_.push_back(std::move(entry));
  byKey_[key] = listed;
}

}  // namespace qylvane::content
