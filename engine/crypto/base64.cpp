#include "engine/crypto/base64.h"

#include <openssl/evp.h>

#include <array>

namespace engine {

namespace {

// A table, not a chain of comparisons: replies of a hundred kilobytes are checked character by character.
constexpr std::array<bool, 256> kAlphabet = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
  }
  return table;
}();

bool InAlphabet(char c) { return kAlphabet[static_cast<unsigned char>(c)]; }

}  // namespace

std::string Base64::Encode(ByteView bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  if (bytes.empty()) return out;
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<Bytes> Base64::Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return Bytes();
  // OpenSSL's block decoder skips surrounding whitespace and counts padding as zero bytes, so the text
  // is checked here first and the padding subtracted after.
  size_t pad = 0;
  if (text.back() == '=') ++pad;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++pad;
  if (pad == 1 && text[text.size() - 2] == '=') return std::nullopt;
  for (size_t i = 0; i < text.size() - pad; ++i) {
    if (!InAlphabet(text[i])) return std::nullopt;
  }
  Bytes out(text.size() / 4 * 3);
  int n =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0 || static_cast<size_t>(n) < pad) return std::nullopt;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

}  // namespace engine
