// What every game command is written with: the JSON type of bodies and replies, the refusal a command
// throws (answered with its HTTP status and a {message, code} body), the {code, message, data} envelope,
// and the typed read of one body field that refuses a wrong type with code 1000.
#pragma once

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

class UserSession;

// One game command: its name after "/game/", and what it does for the session's user with the body (an
// object). Its writes are one transaction with the user row's; a Refusal rolls them back.
struct Command {
  using Run = std::function<Json(UserSession& session, const Json& body)>;

  // A request that names itself with a body field (an order id): its first answer is kept, and a repeat
  // is answered the same way without running again.
  struct Replay {
    const char* scope;  // of the kept answers (GameStore::KeptReply)
    const char* field;
    bool keepRefusals = false;                        // a refused request stays refused on its repeat
    bool (*valid)(const std::string& key) = nullptr;  // a present key outside the rule: code 1000
  };

  std::string name;
  Run run;
  std::optional<Replay> replay;
};

}  // namespace devserver
