// The server's clock: the system time, or a time a dev helper set, which then stands still until it is
// moved on or reset, so that tests can move the server past a shop's refresh time and know every time
// it writes. Every time the server writes or compares goes through it.
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace devserver {

class ServerClock {
 public:
  std::time_t Now() const;
  // From now on the clock reads `time`.
  void Set(std::time_t time) { fixed_ = time; }
  void Reset() { fixed_.reset(); }

 private:
  std::optional<std::time_t> fixed_;
};

// Local date and time as "yyyy-MM-dd HH:mm:ss".
std::string DateTimeText(std::time_t time);
// Reads a "yyyy-MM-dd HH:mm:ss" local time; none when the text is not one.
std::optional<std::time_t> ParseDateTime(const std::string& text);

}  // namespace devserver
