// Collects the lexical and syntax errors of one template text. The lexer and the parser share one sink
// and keep going after a report, so a text with several faults shows all of them at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qylvane {

struct AFError {
  size_t position = 0;  // byte offset in the template text
  std::string message;
};

class AFErrorSink {
 public:
  void Report(size_t position, std::string message) { errors.push_back({position, std::move(message)}); }
  bool HasErrors() const { return !errors.empty(); }

  std::vector<AFError> errors;
};

}  // namespace qylvane
