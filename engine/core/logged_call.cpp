/*
 * Turns the exception being handled into text by rethrowing it and matching its type, then logs it
 * as an error.
 */
#include "engine/core/logged_call.h"

#include <exception>

#include "engine/core/log.h"

namespace engine {

std::string CurrentExceptionMessage() {
  if (!std::current_exception()) return "no exception";
  try {
    // A bare throw with no exception being handled would terminate the program, hence the check
    // above.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (const char* text) {
    return text ? text : "unknown exception";
  } catch (const std::string& text) {
    return text;
  } catch (...) {
    return "unknown exception";
  }
}

void LogCurrentException(std::string_view place) {
  std::string line(place);
  line += ": ";
  line += CurrentExceptionMessage();
  Log::Error(line);
}

}  // namespace engine
