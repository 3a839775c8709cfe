// A content folder served by the local game server for the remote-content tests: files listed in a
// catalog.json with their sizes and SHA-256 (and catalog.hash beside it), a cache folder beside them,
// and the server started with the folder as its content.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/crypto/sha256.h"
#include "tests/engine/assets/content_dir.h"
#include "tests/support/dev_server.h"

namespace engine::testing_assets {

struct ServedFile {
  std::string key;
  std::string type;
  std::string file;  // empty for a template
  std::string group;
  std::string bytes;
};

// Bytes that do not repeat and do not compress, the same for the same seed.
inline std::string NoiseBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x & 0xFF);
  }
  return bytes;
}

// Letters, the same for the same seed.
inline std::string NoiseText(std::size_t size, std::uint32_t seed) {
  std::string text = NoiseBytes(size, seed);
  for (char& c : text) c = static_cast<char>('a' + static_cast<unsigned char>(c) % 26);
  return text;
}

class RemoteContentFolder {
 public:
  explicit RemoteContentFolder(std::vector<ServedFile> files) : files_(std::move(files)) {
    Publish();
    qylvane::testing::DevServer::Options options;
    options.contentDir = content_.dir().string();
    server_ = std::make_unique<qylvane::testing::DevServer>(options);
  }

  // Writes the files, catalog.json and catalog.hash as the folder's list now says.
  void Publish() {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const ServedFile& f : files_) {
      nlohmann::ordered_json entry = {{"key", f.key}, {"type", f.type}, {"file", f.file}, {"group", f.group}};
      entry["size"] = f.file.empty() ? 0 : f.bytes.size();
      if (!f.file.empty()) {
        content_.WriteContent(f.file, f.bytes);
        entry["sha256"] = Sha256::HexOf(AsBytes(f.bytes));
      }
      entries.push_back(entry);
    }
    PublishCatalogue(nlohmann::ordered_json{{"entries", entries}}.dump(1));
  }
  // A catalogue text of one's own, with its hash (or another hash).
  void PublishCatalogue(const std::string& text, const std::string& hash = "") {
    content_.WriteContent("catalog.json", text);
    content_.WriteContent("catalog.hash", (hash.empty() ? Sha256::HexOf(AsBytes(text)) : hash) + "\n");
  }

  std::vector<ServedFile>& files() { return files_; }
  const ServedFile& File(const std::string& key) const {
    for (const ServedFile& f : files_) {
      if (f.key == key) return f;
    }
    throw std::runtime_error("no served file " + key);
  }
  static std::string Sha(const ServedFile& f) { return Sha256::HexOf(AsBytes(f.bytes)); }

  qylvane::testing::DevServer& server() { return *server_; }
  std::string ResourceUrl() const { return server_->Url() + "/resources/"; }
  std::filesystem::path cacheDir() const { return content_.outside() / "cache"; }
  const ContentDir& content() const { return content_; }

 private:
  ContentDir content_;
  std::vector<ServedFile> files_;
  std::unique_ptr<qylvane::testing::DevServer> server_;
};

}  // namespace engine::testing_assets
