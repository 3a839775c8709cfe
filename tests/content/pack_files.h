// Helpers shared by the pack tests: where the built pack lives and reading its files.
#pragma once

#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace qylvane::content::testing {

inline std::filesystem::path BuiltPack() { return std::filesystem::path(QV_BINARY_DIR) / "content" / "pack"; }
inline std::filesystem::path Sources() { return std::filesystem::path(QV_SOURCE_DIR) / "content"; }
inline std::string Font() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

inline std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// SHA-256 as 64 lowercase hex digits, computed here rather than by the generator under test.
inline std::string Sha256Of(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

inline nlohmann::json ReadJson(const std::filesystem::path& path) {
  const std::optional<std::string> text = ReadFile(path);
  return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
}

}  // namespace qylvane::content::testing
