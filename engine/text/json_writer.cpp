/*
 * Appends strings and floating-point numbers to an output text in JSON form, escaping or replacing
 * what JSON can't hold as it stands.
 */
#include "engine/text/json_writer.h"

#include <cmath>

namespace engine::json_detail {

void AppendString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

namespace {
// Shortest text that reads back to the same value; JSON has no NaN or infinity, so those are null.
template <class T>
void AppendShortest(std::string& out, T value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The longest shortest-form double takes 24 characters, so the conversion can't run out of room.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // `to_chars` writes no terminating zero, so the end pointer sets the length.
  out.append(buffer, result.ptr);
}
}  // namespace

void AppendFloat(std::string& out, float value) { AppendShortest(out, value); }

void AppendDouble(std::string& out, double value) { AppendShortest(out, value); }

}  // namespace engine::json_detail
