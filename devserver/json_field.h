// JSON from and to the wire. Request text is read only when its arrays and objects nest no deeper than
// a limit (deeper text would overflow the stack of every recursive walk over it), and answers are
// written with ill-formed UTF-8 replaced, so that bytes a client sent can never make an answer fail.
// One field of a body is read with JsonField: a missing or null key gives the fallback (the client's
// records write every field), a value of the wrong type or, for integers, beyond the 32-bit range throws
// FieldError naming the key.
#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace devserver {

class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Far deeper than any record of the game; shallow enough for every recursive walk.
inline constexpr int kJsonDepthLimit = 64;

// Whether the arrays and objects of the text nest at most `limit` deep (text inside strings not counted).
inline bool JsonNestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

enum class JsonRead { Ok, NotJson, TooDeep };

// Parses request text into `out`; nothing is parsed when it nests too deep.
template <typename Json>
JsonRead ReadJson(std::string_view text, Json& out) {
  if (!JsonNestingWithin(text, kJsonDepthLimit)) return JsonRead::TooDeep;
  out = Json::parse(text, nullptr, false);
  return out.is_discarded() ? JsonRead::NotJson : JsonRead::Ok;
}

// The text of an answer; ill-formed UTF-8 (which only a client can have sent) becomes U+FFFD.
template <typename Json>
std::string JsonText(const Json& value, int indent = -1) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

template <typename T, typename Json>
T JsonField(const Json& body, const char* key, T fallback) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return fallback;
  const std::string wrongType = std::string("field \"") + key + "\" has the wrong type";
  if constexpr (std::is_same_v<T, int>) {
    if (!it->is_number()) throw FieldError(wrongType);
    const double value = it->template get<double>();
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) {
      throw FieldError(wrongType);
    }
  }
  try {
    return it->template get<T>();
  } catch (const nlohmann::json::exception&) {
    throw FieldError(wrongType);
  }
}

}  // namespace devserver
