// Byte buffers as the cipher and encoding helpers take and give them, with views of text as bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string ToText(ByteView bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace engine
