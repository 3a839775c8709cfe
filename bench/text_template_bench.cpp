// Text templates: compiling a template and evaluating the compiled template, for a table of templates
// from plain text to nested conditions on arguments.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "core/text/template/af_compiler.h"
#include "engine/core/runtime.h"

namespace qylvane::bench {
namespace {

// The names a template may refer to, in the order of each case's args: for {3, "Ann"}, n is 3 and
// s is "Ann".
const std::vector<std::string> kNames = {"n", "s"};

// One row of the table: the template's source, which is also the run's label, and the arguments
// that only the evaluation uses.
struct TemplateCase {
  const char* text;
  std::vector<TextValue> args;
};

const std::vector<TemplateCase>& Templates() {
  // Built on the first call and kept, so the references the benchmarks hold into it stay valid.
  static const std::vector<TemplateCase> cases = {
      {"Plain text without a field", {3, "Ann"}},
      {"x{1?y{0?z;w}}v", {3, "Ann"}},
      {"{n} item", {3, "Ann"}},
      {"{n>1?items;item}", {3, "Ann"}},
      {"{s?Hi {s}!;Hi!}", {3, "Ann"}},
      {"{n=1&s=1?one;not both}", {1, 0}},
      {"{n?[{s?both;n only}];none}", {1, 0}},
      {"Score {n}{NL}{n>=1000000?Perfect;{n>=900000?Great;Keep going}}, {s}", {950000, "Ann"}},
  };
  return cases;
}

void TemplateIndices(benchmark::internal::Benchmark* b) {
  // The argument is a row's index, read back through state.range(0), so a row added to the table
  // gets its runs without further registration.
  for (size_t i = 0; i < Templates().size(); ++i) b->Arg(static_cast<int64_t>(i));
  b->Unit(benchmark::kNanosecond);
}

void TemplateCompile(benchmark::State& state) {
  engine::Runtime runtime;
  runtime.log().SetStderr(false);
  const TemplateCase& c = Templates()[state.range(0)];
  // A trial compile before the timing, so a broken template is reported as an error and not timed.
  AFCompileResult first = AFCompiler::Compile(c.text, kNames);
  if (!first.ok) {
    state.SkipWithError(("the template does not compile: " + first.ErrorText()).c_str());
    return;
  }
  AllocationCounter allocations;
  for (auto _ : state) {
    AFCompileResult compiled = AFCompiler::Compile(c.text, kNames);
    benchmark::DoNotOptimize(compiled);
  }
  allocations.Report(state);
  state.SetLabel(c.text);
}
BENCHMARK(TemplateCompile)->Apply(TemplateIndices);

void TemplateEvaluate(benchmark::State& state) {
  engine::Runtime runtime;
  runtime.log().SetStderr(false);
  const TemplateCase& c = Templates()[state.range(0)];
  // Compiled once outside the loop, so the iterations time evaluation alone.
  AFCompileResult compiled = AFCompiler::Compile(c.text, kNames);
  if (!compiled.ok) {
    state.SkipWithError(("the template does not compile: " + compiled.ErrorText()).c_str());
    return;
  }
  AllocationCounter allocations;
  for (auto _ : state) {
    // A constant template has its text in result already, so its run times a copy of that text and
    // calls no getter.
    std::optional<std::string> text = compiled.IsConstant() ? compiled.result : compiled.resultGetter(c.args);
    benchmark::DoNotOptimize(text);
  }
  allocations.Report(state);
  state.SetLabel(c.text);
}
BENCHMARK(TemplateEvaluate)->Apply(TemplateIndices);

}  // namespace
}  // namespace qylvane::bench
