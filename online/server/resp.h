// The game server's reply envelope {code, message, data} and the failure record every command's caller
// receives. QylvaneServer names them as its own (QylvaneServer::Resp, Resp<T>, ErrorResult).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "engine/text/json_field.h"

namespace qylvane::server_reply {

// A failed command: the envelope's non-zero code, the failure body's code, -1 when no response came,
// minus the HTTP status for a failure without a JSON body, -2 for a reply that could not be read.
struct ErrorResult {
  int32_t code = 0;
  std::string message;
  // The HTTP status of a failure reply; 0 for a reply that came with 200 or none at all.
  int32_t status = 0;

  bool operator==(const ErrorResult&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("code", &ErrorResult::code),
                             engine::Field("message", &ErrorResult::message));
  }
};

// Resp<> is the envelope without data; Resp<T> adds `data`.
template <class T = void>
struct Resp;

template <>
struct Resp<void> {
  // 0 means success.
  int32_t code = 0;
  std::string message;

  ErrorResult ToErrorResult() const { return {code, message}; }
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("code", &Resp::code), engine::Field("message", &Resp::message));
  }
};

template <class T>
struct Resp : Resp<void> {
  T data{};

  static constexpr auto Fields() {
    return std::tuple_cat(Resp<void>::Fields(), engine::FieldList(engine::Field("data", &Resp::data)));
  }
};

}  // namespace qylvane::server_reply
