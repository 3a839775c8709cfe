/*
 * Routes log lines to the current runtime's logger, or straight to stderr when there is no
 * runtime. The logger builds one entry per line and passes it to its sinks in the order they were
 * added; each sink decides what to keep or print.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/runtime.h"

namespace engine {

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

// Matches the whole text: an entry "disk full" is not found by "disk", though ContainsSubstring
// finds it.
bool CapturingLogSink::Contains(std::string_view text) const {
  return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.text == text; });
}

bool CapturingLogSink::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

bool CapturingLogSink::ContainsSubstring(std::string_view part) const {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const LogEntry& e) { return e.text.find(part) != std::string::npos; });
}

size_t CapturingLogSink::Count(LogLevel level) const {
  return static_cast<size_t>(
      std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void StderrLogSink::Write(const LogEntry& entry) {
  // Levels compare in declaration order, so a minimum of Warning drops Info and lets Error
  // through.
  if (entry.level < minimum_) return;
  std::fprintf(stderr, "[%s] %s\n", ToString(entry.level), entry.text.c_str());
}

Logger::Logger() : stderr_(std::make_shared<StderrLogSink>(LogLevel::Warning)) { sinks_.push_back(stderr_); }

void Logger::Write(LogLevel level, std::string_view text) {
  LogEntry entry{level, std::string(text)};
  // A sink may detach itself while writing; iterate over a copy.
  auto sinks = sinks_;
  // The copied pointers also keep a removed sink alive until the loop ends, and a sink added
  // meanwhile first gets the next line.
  for (auto& sink : sinks) sink->Write(entry);
}

void Logger::AddSink(std::shared_ptr<LogSink> sink) { sinks_.push_back(std::move(sink)); }

void Logger::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void Logger::SetStderr(bool on) {
  // Removing first means that switching on twice still leaves a single stderr entry, so lines are
  // not printed double.
  RemoveSink(stderr_);
  if (on) sinks_.push_back(stderr_);
}

namespace Log {
void Write(LogLevel level, std::string_view text) {
  if (Runtime* rt = Runtime::CurrentOrNull()) {
    rt->log().Write(level, text);
    return;
  }
  // Debug is the lowest level, so nothing is filtered out here.
  StderrLogSink(LogLevel::Debug).Write(LogEntry{level, std::string(text)});
}
}  // namespace Log

}  // namespace engine
