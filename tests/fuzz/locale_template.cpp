// Links: core engine
// A localised text template, as downloaded locale tables carry it, through lexing, parsing, compilation
// and evaluation. The input is the template text, optionally followed by a NUL byte and a description of
// the argument names and values (see ReadArguments); without one, fixed names and a set of argument
// arrays of every value kind are used. Besides crashes, it checks what the API promises: tokens cover the
// text, a compile either succeeds with exactly one form or fails with reasons, a getter is repeatable and
// never fails when it has every argument, and a number's text form reads back to the same number.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/number_text.h"
#include "core/text/template/af_compiler.h"
#include "core/text/template/af_lexer.h"
#include "core/text/text_value.h"
#include "engine/core/runtime.h"
#include "support/fuzz_input.h"
#include "support/text_value_input.h"

namespace qylvane::fuzz {
namespace {

// Few and short, so that the fuzzer finds them in templates; "N" differs from "n" only in case.
const char* const kNamePool[] = {"n", "s", "count", "name", "a", "b", "x", "N"};
const std::vector<std::string> kDefaultNames = {"n", "s", "count"};

struct Arguments {
  std::vector<std::string> names;
  std::vector<std::vector<TextValue>> arrays;  // each is evaluated
};

// Name count (0-5), that many picks from the name pool (repeats allowed: a repeated name must fail the
// compile), an array length of one less than, equal to or one more than the name count, then the values.
Arguments ReadArguments(FuzzInput& in) {
  Arguments arguments;
  size_t count = in.TakeByte() % 6;
  for (size_t i = 0; i < count; ++i) arguments.names.push_back(kNamePool[in.TakeByte() % std::size(kNamePool)]);
  int length = static_cast<int>(count) + in.TakeByte() % 3 - 1;
  std::vector<TextValue> values;
  for (int i = 0; i < length; ++i) values.push_back(ReadTextValue(in));
  arguments.arrays.push_back(std::move(values));
  return arguments;
}

// Every value kind, with the edge values of each, for inputs that are only a template text.
Arguments DefaultArguments() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<TextValue> values = {TextValue(),
                                         true,
                                         false,
                                         std::int64_t{0},
                                         std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::uint64_t>::max(),
                                         1.5f,
                                         std::numeric_limits<float>::denorm_min(),
                                         nan,
                                         -inf,
                                         1e308,
                                         -0.0,
                                         "",
                                         "abc",
                                         "12",
                                         " -3.5 ",
                                         "1e999",
                                         "NaN",
                                         "{n}"};
  Arguments arguments{kDefaultNames, {}};
  for (const TextValue& value : values) arguments.arrays.push_back({value, value, value});
  arguments.arrays.push_back({});  // too short for any position
  arguments.arrays.push_back({std::int64_t{2}, "two"});
  return arguments;
}

void CheckTokens(std::string_view text) {
  AFErrorSink sink;
  std::vector<AFToken> tokens = AFLexer(text, sink).Tokenize();
  FUZZ_CHECK(!tokens.empty() && tokens.back().kind == AFTokenKind::EndOfInput);
  FUZZ_CHECK(tokens.back().position == text.size());
  size_t next = 0;
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const AFToken& token = tokens[i];
    FUZZ_CHECK(token.kind != AFTokenKind::EndOfInput && !token.text.empty());
    FUZZ_CHECK(token.position >= next && token.position + token.text.size() <= text.size());
    FUZZ_CHECK(text.substr(token.position, token.text.size()) == token.text);
    next = token.position + token.text.size();
  }
  for (const AFError& error : sink.errors) FUZZ_CHECK(error.position <= text.size());
}

void CheckNumberText(const TextValue& value) {
  std::optional<std::string> text = value.ToText();
  FUZZ_CHECK(text.has_value() == !value.IsAbsent());
  if (const float* f = std::get_if<float>(&value.value())) {
    std::optional<float> back = number_text::ParseFloat(*text);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(std::isnan(*f) ? std::isnan(*back) : *back == *f);
  }
}

void CheckEvaluation(const AFCompileResult& compiled, const std::vector<std::string>& names,
                     const std::vector<TextValue>& args, const engine::CapturingLogSink& log) {
  for (const TextValue& value : args) CheckNumberText(value);
  if (!compiled.IsGetter()) return;
  const size_t linesBefore = log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error);
  std::optional<std::string> first = compiled.resultGetter(args);
  std::optional<std::string> second = compiled.resultGetter(args);
  FUZZ_CHECK(first == second);
  // None only for a too-short array; the getter leaves the log to its caller.
  if (args.size() >= names.size()) FUZZ_CHECK(first.has_value());
  FUZZ_CHECK(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error) == linesBefore);
}

}  // namespace
}  // namespace qylvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  using namespace qylvane::fuzz;

  engine::Runtime runtime;
  runtime.log().SetStderr(false);
  auto log = std::make_shared<engine::CapturingLogSink>();
  runtime.log().AddSink(log);

  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find('\0');
  std::string_view text = input.substr(0, split);
  Arguments arguments;
  if (split == std::string_view::npos) {
    arguments = DefaultArguments();
  } else {
    FuzzInput spec(data + split + 1, size - split - 1);
    arguments = ReadArguments(spec);
  }

  CheckTokens(text);

  AFCompileResult compiled = AFCompiler::Compile(text, arguments.names);
  if (compiled.ok) {
    FUZZ_CHECK(compiled.errors.empty());
    FUZZ_CHECK(compiled.result.has_value() != static_cast<bool>(compiled.resultGetter));
  } else {
    FUZZ_CHECK(!compiled.errors.empty() && !compiled.ErrorText().empty());
    FUZZ_CHECK(!compiled.result.has_value() && !compiled.resultGetter);
    for (const AFError& error : compiled.errors) FUZZ_CHECK(error.position <= text.size());
  }

  AFCompileResult again = AFCompiler::Compile(text, arguments.names);
  FUZZ_CHECK(again.ok == compiled.ok && again.result == compiled.result);
  FUZZ_CHECK(again.ErrorText() == compiled.ErrorText());

  for (const std::vector<TextValue>& args : arguments.arrays) CheckEvaluation(compiled, arguments.names, args, *log);
  // Log lines of a bad template name the argument texts; keep the sink from growing across calls.
  log->Clear();
  return 0;
}
