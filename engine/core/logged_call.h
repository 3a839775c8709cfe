// LoggedCall: the one place where a fault thrown across a boundary of the frame (a component callback,
// a routine step, queued main-thread work, a frame hook, a listener or completion callback) is caught
// and logged, so that one failing callback ends only itself and the frame goes on. Everything thrown is
// caught, values not derived from std::exception too.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// The text of the exception being handled: what() of a std::exception, a thrown string's own text,
// "unknown exception" for anything else. Meant for catch blocks; outside one it reads "no exception".
std::string CurrentExceptionMessage();

// Logs the exception being handled as the error "<place>: <message>".
void LogCurrentException(std::string_view place);

// Runs `call`; when it throws, logs "<place>: <message>" and returns false. `place` is a text, or a
// callable that makes one: it runs only after a throw, so the common path builds no strings.
template <class Place, class F>
bool LoggedCall(Place&& place, F&& call) {
  try {
    std::forward<F>(call)();
    return true;
  } catch (...) {
    if constexpr (std::is_invocable_v<Place&>)
      LogCurrentException(place());
    else
      LogCurrentException(std::string_view(place));
    return false;
  }
}

}  // namespace engine
