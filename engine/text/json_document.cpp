#include "engine/text/json_document.h"

namespace engine {

Result<JsonDocument> ParseJsonDocument(std::string_view text) {
  // The non-throwing parse marks a bad text as "discarded"; only then parse again with the exception
  // caught here, to recover the parser's message for the error result.
  JsonDocument document = JsonDocument::parse(text.begin(), text.end(), nullptr, false);
  if (!document.is_discarded()) return Result<JsonDocument>::Success(std::move(document));
  std::string error;
  try {
    document = JsonDocument::parse(text.begin(), text.end());
  } catch (const JsonDocument::exception& e) {
    error = e.what();
  }
  return Error("not JSON: " + error);
}

std::string WriteJsonDocument(const JsonDocument& document) {
  return document.dump(-1, ' ', false, JsonDocument::error_handler_t::replace);
}

}  // namespace engine
