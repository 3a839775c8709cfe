// Compiles a text template and the names of its arguments into either a constant text or a getter that
// builds the text from an argument array. Everything that does not depend on the arguments is folded
// at compile time, so a constant template costs nothing at lookup.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/template/af_error_sink.h"
#include "core/text/text_value.h"

namespace qylvane {

// Builds a template's text from its arguments, read by position in the name list. None when the array
// has no element at a position that the chosen parts of the template read (not logged: the caller
// names the text). Holds no state between calls.
using AFGetter = std::function<std::optional<std::string>(std::span<const TextValue> args)>;

struct AFCompileResult {
  bool ok = false;
  std::optional<std::string> result;  // set when the template is constant text
  AFGetter resultGetter;              // set when it depends on its arguments
  std::vector<AFError> errors;        // why it did not compile

  bool IsConstant() const { return ok && result.has_value(); }
  bool IsGetter() const { return ok && static_cast<bool>(resultGetter); }
  // The errors in one line ("at 3: expected ..., at 7: ..."), for the caller's log.
  std::string ErrorText() const;
};

class AFCompiler {
 public:
  // `args` are the argument names, by position; they must be distinct. Fails on any lexical or syntax
  // error, on a name that is not in `args`, and on a number literal that cannot be read.
  static AFCompileResult Compile(std::string_view format, std::span<const std::string> args);
};

}  // namespace qylvane
