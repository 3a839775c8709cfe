// SHA-256 digests (OpenSSL), whole or fed piece by piece as bytes arrive: the content catalogue names
// each downloadable file by its digest, and a download is checked against it before use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace engine {

class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(ByteView bytes);
  void Update(std::string_view bytes) { Update(AsBytes(bytes)); }
  // The digest of everything fed since the start or the last Reset; the hash starts over afterwards.
  Digest Finish();
  void Reset();

  static Digest Of(ByteView bytes);
  // 64 lowercase hex digits.
  static std::string Hex(const Digest& digest);
  static std::string HexOf(ByteView bytes) { return Hex(Of(bytes)); }
  // Whether `text` is a digest written as Hex writes it.
  static bool IsHex(std::string_view text);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace engine
