/*
 * Chooses between decrypted text and raw body for readers, and counts 200 to 299 plus 304 as
 * success.
 */
#include "online/request/my_response.h"

namespace qylvane {

const std::string& MyResponse::DataAsText() const {
  if (dataAsText_ && !dataAsText_->empty()) return *dataAsText_;
  return response_->body;
}

bool MyResponse::IsSuccess() const {
  int status = response_->status;
  return (status >= 200 && status <= 299) || status == 304;
}

}  // namespace qylvane
