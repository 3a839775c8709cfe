// A three-part version (major.minor.patch), as the app reports it and the remote configuration names
// its minimal version: parsed from text and compared part by part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace qylvane {

struct GameVersion {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t patch = 0;

  GameVersion() = default;
  GameVersion(int32_t major, int32_t minor, int32_t patch) : major(major), minor(minor), patch(patch) {}

  // Exactly three parts split at every "." (empty parts kept), each a signed 32-bit decimal integer
  // with optional surrounding white space and sign. Anything else is refused with the reason.
  static engine::Result<GameVersion> Parse(std::string_view text);
  // Parse as a flag: on a refusal `version` becomes (0, 0, 0) and the answer is false.
  static bool TryParse(std::string_view text, GameVersion& version);

  // The same as `other` or newer: major, then minor, then patch decide.
  bool IsEqualsOrNewerThan(const GameVersion& other) const;

  std::string ToString() const;
  bool operator==(const GameVersion&) const = default;
};

}  // namespace qylvane
