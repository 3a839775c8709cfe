// Helpers shared by the pack tests: where the built pack lives and reading its files.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/crypto/sha256.h"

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

// SHA-256 as 64 lowercase hex digits, by the engine's digest rather than the generator's own.
inline std::string Sha256Of(const std::string& bytes) { return engine::Sha256::HexOf(engine::AsBytes(bytes)); }

inline nlohmann::json ReadJson(const std::filesystem::path& path) {
  const std::optional<std::string> text = ReadFile(path);
  return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
}

}  // namespace qylvane::content::testing
