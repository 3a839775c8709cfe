// The pack's files and their catalogue entries as the generator writes them: each file is written once
// under the pack directory and listed with its type, download group, size and SHA-256; further keys may
// name a file already written (the demo world's derived levels reuse songs and charts), and templates
// built in code are listed without a file.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qylvane::content {

// SHA-256 of `bytes` as 64 lowercase hex digits.
std::string Sha256Hex(const std::string& bytes);

class PackCatalogue {
 public:
  PackCatalogue(std::filesystem::path root, std::string defaultGroup);

  // Writes `bytes` to `file` (relative to the pack) and lists it under `key`; an empty group is the
  // default one. False when the file cannot be written.
  bool Add(const std::string& key, const std::string& type, const std::string& file, const std::string& bytes,
           const std::string& group = "");
  // Lists a file that a library wrote at PathOf(file) (the PNGs), reading it back for its size and hash.
  bool AddWritten(const std::string& key, const std::string& type, const std::string& file,
                  const std::string& group = "");
  // Lists `key` over the file of the entry `existing`; false when there is no such entry.
  bool Alias(const std::string& key, const std::string& type, const std::string& existing,
             const std::string& group = "");
  // A template built in code: listed with no file, size 0 and no hash.
  void Template(const std::string& key, const std::string& group = "");

  // Where `file` goes; its folder is made.
  std::filesystem::path PathOf(const std::string& file) const;
  // The file of a listed key, if any.
  std::optional<std::string> FileOf(const std::string& key) const;

  // catalog.json's text.
  std::string Catalog() const;
  // Every file written, in the order written (aliases add none).
  const std::vector<std::string>& Files() const { return files_; }

 private:
  struct Listed {
    std::string file;
    std::uintmax_t size = 0;
    std::string sha256;
  };
  void List(const std::string& key, const std::string& type, const Listed& listed, const std::string& group);

  std::filesystem::path root_;
  std::string defaultGroup_;
  nlohmann::ordered_json entries_ = nlohmann::ordered_json::array();
  std::map<std::string, Listed> byKey_;
  std::vector<std::string> files_;
};

}  // namespace qylvane::content
