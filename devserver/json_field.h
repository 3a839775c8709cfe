// Reads one field of a JSON request body: a missing or null key gives the fallback (the client's records
// write every field), a value of the wrong type or, for integers, beyond the 32-bit range throws
// FieldError naming the key.
#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace devserver {

class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
