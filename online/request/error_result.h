// The failure of one game-server request as the request layer reports it: the code (-1 for no
// response, minus the HTTP status for a failure body that is not JSON, else the body's own code) and
// the message. The field names are the JSON keys of a failure body.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/result.h"

namespace qylvane {

struct MyRequestErrorResult {
  std::string message;
  std::string msg;
  int32_t code = 0;
  int32_t leftAmount = 0;
  // The HTTP status of a failure reply (not read from the body); 0 when no reply came.
  int32_t status = 0;

  // A JSON object's fields (a missing key keeps the default, so no "code" gives 0); anything else
  // that is not a JSON object fails.
  static engine::Result<MyRequestErrorResult> FromJson(const std::string& text);
  // What a failure status makes of its body: the JSON record, or the body as message with minus
  // the status as code.
  static MyRequestErrorResult FromFailureBody(const std::string& body, int status);
};

}  // namespace qylvane
