/*
 * Reads three-part version text into numbers, compares them and writes them back. Parse splits at
 * the dots and gives each piece to ParsePart, and the first bad piece refuses the whole text.
 * TryParse reduces that result to a flag.
 */
#include "online/sdk/game_version.h"

#include <charconv>
#include <tuple>
#include <vector>

namespace qylvane {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// " +5 " gives 5 and "-5" gives -5, while "5x", "1 2" and an empty part are refused.
engine::Result<int32_t> ParsePart(std::string_view part) {
  while (!part.empty() && IsSpace(part.front())) part.remove_prefix(1);
  while (!part.empty() && IsSpace(part.back())) part.remove_suffix(1);
  // from_chars takes a minus but not a plus.
  std::string_view digits = part;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  // With the plus removed, "+-5" would read as -5, so a minus behind a plus is refused here; a
  // lone "+" leaves no digits.
  if (digits.empty() || (digits.front() == '-' && part.front() == '+'))
    return engine::Error("'" + std::string(part) + "' is not a number");
  int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) return engine::Error("'" + std::string(part) + "' is out of range");
  if (error != std::errc() || end != digits.data() + digits.size())
    return engine::Error("'" + std::string(part) + "' is not a number");
  return value;
}

}  // namespace

engine::Result<GameVersion> GameVersion::Parse(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t dot; (dot = text.find('.', start)) != std::string_view::npos; start = dot + 1)
    parts.push_back(text.substr(start, dot - start));
  // The loop stops at the last dot, so the rest is added here: "1.2." gets an empty third part,
  // and empty text counts as one part.
  parts.push_back(text.substr(start));
  if (parts.size() != 3)
    return engine::Error("version '" + std::string(text) + "' has " + std::to_string(parts.size()) + " parts, not 3");
  int32_t values[3];
  for (size_t i = 0; i < 3; ++i) {
    auto value = ParsePart(parts[i]);
    if (!value) return engine::Error("version '" + std::string(text) + "': " + value.error());
    values[i] = *value;
  }
  return GameVersion(values[0], values[1], values[2]);
}

bool GameVersion::TryParse(std::string_view text, GameVersion& version) {
  auto parsed = Parse(text);
  version = parsed ? *parsed : GameVersion();
  return parsed.ok();
}

bool GameVersion::IsEqualsOrNewerThan(const GameVersion& other) const {
  // Tuples compare as numbers from the left, so 1.10.0 is newer than 1.9.9, which a text
  // comparison would get wrong.
  return std::tie(major, minor, patch) >= std::tie(other.major, other.minor, other.patch);
}

// Writes the parsed numbers and not the original text: "1.02.+3" comes back as "1.2.3".
std::string GameVersion::ToString() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace qylvane
