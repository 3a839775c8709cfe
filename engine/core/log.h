// The engine log: levelled lines to every attached sink. Texts are kept exactly as given so that tests
// (and tools reading the log) can match them character for character.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

// Keeps every entry; tests attach one and look for exact lines.
class CapturingLogSink : public LogSink {
 public:
  void Write(const LogEntry& entry) override { entries.push_back(entry); }
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  bool ContainsSubstring(std::string_view part) const;
  size_t Count(LogLevel level) const;
  void Clear() { entries.clear(); }
  std::vector<LogEntry> entries;
};

// Writes "[level] text" lines to stderr.
class StderrLogSink : public LogSink {
 public:
  explicit StderrLogSink(LogLevel minimum = LogLevel::Info) : minimum_(minimum) {}
  void Write(const LogEntry& entry) override;

 private:
  LogLevel minimum_;
};

class Logger {
 public:
  Logger();
  void Write(LogLevel level, std::string_view text);
  void AddSink(std::shared_ptr<LogSink> sink);
  void RemoveSink(const std::shared_ptr<LogSink>& sink);
  // Drops the default stderr sink (tests that expect errors keep their output quiet).
  void SetStderr(bool on);

 private:
  std::vector<std::shared_ptr<LogSink>> sinks_;
  std::shared_ptr<LogSink> stderr_;
};

// The current runtime's log; without a runtime, lines go to stderr.
namespace Log {
void Write(LogLevel level, std::string_view text);
inline void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
inline void Info(std::string_view text) { Write(LogLevel::Info, text); }
inline void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
inline void Error(std::string_view text) { Write(LogLevel::Error, text); }
}  // namespace Log

const char* ToString(LogLevel level);

}  // namespace engine
