// What every game command is written with: the JSON type of bodies and replies, the refusal a command
// throws (answered with its HTTP status and a {message, code} body), the {code, message, data} envelope,
// and the typed read of one body field that refuses a wrong type with code 1000.
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "devserver/json_field.h"

namespace devserver {

using Json = nlohmann::ordered_json;

// A request the command cannot take.
struct Refusal {
  int status;
  int code;
  std::string message;
};

// The code of a body that is not JSON, not an object, or has a field of the wrong type or range.
inline constexpr int kBadRequest = 1000;
// The code of a request naming an id that the server never handed out (a gameplay id).
inline constexpr int kUnknownId = 1003;

// An id a client names a request with (an order id, a gameplay id): 1 to 64 of A-Z, a-z, 0-9 and "-".
inline bool ValidRequestId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (const char c : id) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

inline Json Envelope(int code, const std::string& message) { return Json{{"code", code}, {"message", message}}; }
inline Json Envelope(const Json& data) {
  Json reply = Envelope(0, "");
  reply["data"] = data;
  return reply;
}

inline Json ErrorBody(int code, const std::string& message) { return Json{{"message", message}, {"code", code}}; }

template <typename T>
T Field(const Json& body, const char* key, T fallback) {
  try {
    return JsonField<T>(body, key, std::move(fallback));
  } catch (const FieldError& e) {
    throw Refusal{400, kBadRequest, e.what()};
  }
}

// A number field that must be finite and within [low, high]; the fallback when absent.
inline double NumberIn(const Json& body, const char* key, double fallback, double low, double high) {
  const double value = Field<double>(body, key, fallback);
  if (!std::isfinite(value) || value < low || value > high) {
    throw Refusal{400, kBadRequest, std::string("field \"") + key + "\" is out of its range"};
  }
  return value;
}

// An integer field that must not be negative (a count, a score).
inline int Count(const Json& body, const char* key) {
  const int value = Field<int>(body, key, 0);
  if (value < 0) throw Refusal{400, kBadRequest, std::string("field \"") + key + "\" is negative"};
  return value;
}

class UserSession;

// One game command: its name after "/game/", and what it does for the session's user with the body (an
// object). Its writes are one transaction with the user row's; a Refusal rolls them back.
struct Command {
  using Run = std::function<Json(UserSession& session, const Json& body)>;

  // A request that names itself with a body field (an order id, a gameplay id): its first answer is
  // kept, and a repeat is answered the same way, headers included, without running again.
  struct Replay {
    const char* scope;  // of the kept answers (GameStore::KeptReply)
    const char* field;
    bool keepRefusals = false;  // a refused request stays refused on its repeat
    // The key must have been handed out before (kept with status 0); otherwise the request is refused
    // with kUnknownId.
    bool issued = false;
    // Without the field the command runs unkept; when not optional such a request is refused like an
    // unknown key.
    bool optional = true;
    // An empty text counts as no field (the challenge upload sends one); otherwise it is an invalid id.
    bool emptyIsAbsent = false;
  };

  std::string name;
  Run run;
  std::optional<Replay> replay;
};

}  // namespace devserver
