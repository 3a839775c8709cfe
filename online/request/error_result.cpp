/*
 * Turns a failure body into one error record: FromFailureBody tries FromJson, falls back to the
 * raw text when that fails, and sets the HTTP status either way, so its callers have no second
 * failure to handle.
 */
#include "online/request/error_result.h"

#include "engine/text/json_reader.h"

namespace qylvane {

namespace {

struct ErrorBody {
  std::string message;
  std::string msg;
  int32_t code = 0;
  int32_t leftAmount = 0;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("message", &ErrorBody::message), engine::Field("msg", &ErrorBody::msg),
                             engine::Field("code", &ErrorBody::code),
                             engine::Field("leftAmount", &ErrorBody::leftAmount));
  }
};

}  // namespace

engine::Result<MyRequestErrorResult> MyRequestErrorResult::FromJson(const std::string& text) {
  engine::Result<ErrorBody> body = engine::ReadJson<ErrorBody>(text);
  if (!body) return engine::Error(body.error());
  // The status is not in this list and stays 0 until FromFailureBody sets it.
  return MyRequestErrorResult{body->message, body->msg, body->code, body->leftAmount};
}

MyRequestErrorResult MyRequestErrorResult::FromFailureBody(const std::string& body, int status) {
  engine::Result<MyRequestErrorResult> parsed = FromJson(body);
  MyRequestErrorResult result;
  if (parsed) {
    result = *parsed;
  } else {
    // A plain body "Expired" with status 401 gives the message "Expired" and the code -401.
    result.message = body;
    result.code = -status;
  }
  result.status = status;
  return result;
}

}  // namespace qylvane
