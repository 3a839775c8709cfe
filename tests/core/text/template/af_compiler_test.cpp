/*
 * Compiles small templates and checks the text they give, either folded to a constant at once or
 * produced by a getter from an argument array. The tables share one list of two names, and an
 * argument's place in the array must match its name's place in that list. They cover constant
 * folding, conditions on arguments, how an argument reads as a number and how it prints, and
 * templates that must be refused. The remaining tests cover odd name lists, arrays that are too
 * short and repeated calls of one getter.
 */
#include "core/text/template/af_compiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"

namespace qylvane {
namespace {

// The order matters: n is read from position 0 of the arguments and s from position 1.
const std::vector<std::string> kNames = {"n", "s"};

AFCompileResult Compile(std::string_view text) { return AFCompiler::Compile(text, kNames); }

// The text a compiled template gives for the arguments, whether it folded to a constant or not.
std::optional<std::string> Evaluate(const AFCompileResult& compiled, const std::vector<TextValue>& args) {
  // A result is either constant or a getter. When it is neither, a marker text comes back, so a
  // failed compile cannot be mistaken for a getter that returned no text.
  if (compiled.IsConstant()) return compiled.result;
  if (compiled.IsGetter()) return compiled.resultGetter(args);
  return "<did not compile>";
}

// Routes the runtime's log into a sink the test can count, and keeps it off stderr. Both members
// are already built when the constructor body runs, so the sink can be added there.
class WithLog : public testing::Test {
 protected:
  WithLog() {
    runtime.log().SetStderr(false);
    runtime.log().AddSink(sink);
  }
  engine::Runtime runtime;
  std::shared_ptr<engine::CapturingLogSink> sink = std::make_shared<engine::CapturingLogSink>();
};

struct ConstantCase {
  const char* text;
  const char* result;
};

class ConstantTemplates : public testing::TestWithParam<ConstantCase> {};

TEST_P(ConstantTemplates, FoldToThisTextWithoutAGetter) {
  AFCompileResult compiled = Compile(GetParam().text);
  ASSERT_TRUE(compiled.ok) << compiled.ErrorText();
  // A constant must not carry a getter as well, since callers tell the two outcomes apart by which
  // one is set.
  EXPECT_FALSE(compiled.resultGetter);
  EXPECT_EQ(compiled.result, GetParam().result);
}

// A number counts as true when it is not zero, so -0.5 chooses the first group. In "{2>1&0?a;b}"
// the comparison is true but the 0 is not, which gives "b". A false condition without a second
// group gives empty text. The last case joins x, y, the inner second group w, and v.
INSTANTIATE_TEST_SUITE_P(AFCompiler, ConstantTemplates,
                         testing::Values(ConstantCase{"", ""}, ConstantCase{"Plain\\;text", "Plain;text"},
                                         ConstantCase{"a{NL}b", "a\nb"}, ConstantCase{"{+}1 \\{x\\} \\\\", "+1 {x} \\"},
                                         ConstantCase{"{1>0?yes;no}", "yes"}, ConstantCase{"{0?yes}", ""},
                                         ConstantCase{"{!0?a;b}", "a"}, ConstantCase{"{2>1&0?a;b}", "b"},
                                         ConstantCase{"{0|-0.5?a;b}", "a"},
                                         ConstantCase{"{1=1.0&2!=3&2<=2&3>=2.5?all}", "all"},
                                         ConstantCase{"x{1?y{0?z;w}}v", "xywv"}));

struct EvaluationCase {
  const char* text;
  std::vector<TextValue> args;
  const char* expected;
};

class Evaluation : public testing::TestWithParam<EvaluationCase> {};

TEST_P(Evaluation, ArgumentsGiveThisText) {
  AFCompileResult compiled = Compile(GetParam().text);
  ASSERT_TRUE(compiled.IsGetter()) << compiled.ErrorText();
  EXPECT_FALSE(compiled.result.has_value());
  EXPECT_EQ(compiled.resultGetter(GetParam().args), GetParam().expected);
}

// A default value stands for an argument that is present in the array but holds nothing. It reads
// as 0 in a condition and inserts no text, unlike a position beyond the array's end, which gives
// no text at all.
const TextValue kAbsent;

// Text is turned into a number before it is compared: "5" is greater than 1, while "abc" reads as
// 1, so "{n>1?items;item}" gives "item". In "{!n=0?x;y}" with 5, !n is 0, which equals 0, so x is
// chosen. With n = 1 and s = 0 the nested case enters the outer first group and the inner second
// one.
INSTANTIATE_TEST_SUITE_P(
    AFCompiler, Evaluation,
    testing::Values(
        EvaluationCase{"{n} item", {3, "x"}, "3 item"}, EvaluationCase{"{n>1?items;item}", {2, kAbsent}, "items"},
        EvaluationCase{"{n>1?items;item}", {"5", kAbsent}, "items"},
        EvaluationCase{"{n>1?items;item}", {1, kAbsent}, "item"},
        EvaluationCase{"{n>1?items;item}", {kAbsent, kAbsent}, "item"},
        EvaluationCase{"{n>1?items;item}", {"abc", kAbsent}, "item"},
        EvaluationCase{"{!n?none;some}", {0, kAbsent}, "none"}, EvaluationCase{"{!n?none;some}", {"", kAbsent}, "none"},
        EvaluationCase{"{!n?none;some}", {kAbsent, kAbsent}, "none"},
        EvaluationCase{"{!n?none;some}", {-2, kAbsent}, "some"},
        EvaluationCase{"{!n?none;some}", {0.25, kAbsent}, "some"},
        EvaluationCase{"{s?Hi {s}!;Hi!}", {kAbsent, "Ann"}, "Hi Ann!"},
        EvaluationCase{"{s?Hi {s}!;Hi!}", {kAbsent, ""}, "Hi!"},
        EvaluationCase{"{s?Hi {s}!;Hi!}", {kAbsent, kAbsent}, "Hi!"},
        // A getter on either side of a constant, both getters, and nesting under a getter condition.
        EvaluationCase{"{1<n?a;b}", {2, kAbsent}, "a"}, EvaluationCase{"{n<s?a;b}", {1, 2}, "a"},
        EvaluationCase{"{n<s?a;b}", {2, 1}, "b"}, EvaluationCase{"{n?[{s?both;n only}];none}", {1, 0}, "[n only]"},
        EvaluationCase{"{n=1|s=1?one}", {0, 1}, "one"}, EvaluationCase{"{n=1&s=1?one;not both}", {1, 0}, "not both"},
        EvaluationCase{"{!n=0?x;y}", {5, kAbsent}, "x"},
        // Not-a-number is true as a condition and equal to nothing.
        EvaluationCase{"{n?t;f}", {std::numeric_limits<double>::quiet_NaN(), kAbsent}, "t"},
        EvaluationCase{"{n=n?eq;ne}", {std::numeric_limits<double>::quiet_NaN(), kAbsent}, "ne"},
        // An insertion of an absent argument adds nothing.
        EvaluationCase{"<{n}>", {kAbsent, kAbsent}, "<>"}));

struct NumberCase {
  TextValue value;
  const char* comparison;  // true when the argument reads as this
};

class ArgumentToNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ArgumentToNumber, ArgumentReadsAsThisNumber) {
  // The comparison is pasted behind the name, so "=2.5" becomes "{n=2.5?yes;no}", and "yes" means
  // the argument read as exactly that number.
  std::string text = std::string("{n") + GetParam().comparison + "?yes;no}";
  AFCompileResult compiled = Compile(text);
  ASSERT_TRUE(compiled.IsGetter()) << text;
  EXPECT_EQ(compiled.resultGetter(std::vector<TextValue>{GetParam().value, kAbsent}), "yes") << text;
}

// Text may have spaces around the number, a sign or an exponent. Empty text reads as 0, but other
// text that gives no usable number reads as 1, so it still counts as true; "2,5" with its comma
// and the huge "1e99" fall under that rule.
INSTANTIATE_TEST_SUITE_P(AFCompiler, ArgumentToNumber,
                         testing::Values(NumberCase{2.5, "=2.5"}, NumberCase{2.5f, "=2.5"}, NumberCase{0.1, "=0.1"},
                                         NumberCase{std::int64_t{-40000}, "=-40000"},
                                         NumberCase{std::uint8_t{200}, "=200"}, NumberCase{true, "=1"},
                                         NumberCase{false, "=0"}, NumberCase{"2.5", "=2.5"}, NumberCase{" -3 ", "=-3"},
                                         NumberCase{"+7", "=7"}, NumberCase{"1e3", "=1000"}, NumberCase{"", "=0"},
                                         NumberCase{"abc", "=1"}, NumberCase{"2,5", "=1"}, NumberCase{"1e99", "=1"},
                                         NumberCase{kAbsent, "=0"}));

struct TextFormCase {
  TextValue value;
  const char* text;
};

class ArgumentText : public testing::TestWithParam<TextFormCase> {};

TEST_P(ArgumentText, InsertionShowsTheArgumentsOwnTextForm) {
  AFCompileResult compiled = Compile("{n}");
  EXPECT_EQ(Evaluate(compiled, {GetParam().value, kAbsent}), GetParam().text);
}

// A float prints in its own short form, so 0.1f gives "0.1" and not the digits it has when widened
// to double. Negative zero loses its sign, and very large or small values switch to an exponent of
// at least two digits.
INSTANTIATE_TEST_SUITE_P(AFCompiler, ArgumentText,
                         testing::Values(TextFormCase{3, "3"}, TextFormCase{std::int64_t{-9000000000}, "-9000000000"},
                                         TextFormCase{3.5, "3.5"}, TextFormCase{0.1f, "0.1"}, TextFormCase{0.1, "0.1"},
                                         TextFormCase{-0.0, "0"}, TextFormCase{1234567.0f, "1234567"},
                                         TextFormCase{1e20, "1E+20"}, TextFormCase{0.000001, "1E-06"},
                                         TextFormCase{true, "True"}, TextFormCase{"text", "text"}));

class CompileFailures : public testing::TestWithParam<const char*> {};

TEST_P(CompileFailures, TemplateDoesNotCompileAndSaysWhy) {
  AFCompileResult compiled = Compile(GetParam());
  EXPECT_FALSE(compiled.ok);
  EXPECT_FALSE(compiled.result.has_value());
  EXPECT_FALSE(compiled.resultGetter);
  EXPECT_FALSE(compiled.ErrorText().empty());
}

// Names are matched by case, so "{N}" is unknown although n exists. A condition needs a group to
// choose, blanks are not allowed inside the braces, and a number literal that is too large is
// refused.
INSTANTIATE_TEST_SUITE_P(AFCompiler, CompileFailures,
                         testing::Values("{m}", "{n>1}", "{ n }", "{m>1?x}", "{N}",
                                         // Under a condition that depends on an argument both groups compile.
                                         "{n?x;{m}}", "{n>1000000000000000000000000000000000000000?x}", "a;b", "{n?x"));

TEST(AFCompiler, ARepeatedArgumentNameIsAFailureNotAGuess) {
  std::vector<std::string> names = {"n", "n"};
  AFCompileResult compiled = AFCompiler::Compile("{n}", names);
  EXPECT_FALSE(compiled.ok);
  EXPECT_NE(compiled.ErrorText().find("twice"), std::string::npos);
}

// An empty entry in the list is no error in itself, so a template that reads no argument still
// compiles.
TEST(AFCompiler, AnEmptyNameListMatchesNoName) {
  std::vector<std::string> names = {""};
  EXPECT_FALSE(AFCompiler::Compile("{n}", names).ok);
  EXPECT_EQ(AFCompiler::Compile("fixed", names).result, "fixed");
}

using MissingArguments = WithLog;

TEST_F(MissingArguments, ATooShortArrayGivesNoTextAndLeavesTheLogToTheCaller) {
  AFCompileResult hi = Compile("{s?Hi {s}!;Hi!}");
  // "Ann" lands at position 0, which is n. The template reads s at position 1, so the getter
  // returns no value rather than the "Hi!" that an absent s would give.
  EXPECT_EQ(hi.resultGetter(std::vector<TextValue>{"Ann"}), std::nullopt);

  AFCompileResult insertion = Compile("{n} item");
  EXPECT_EQ(insertion.resultGetter({}), std::nullopt);
  // The caller knows the key and logs once for it; a getter asked every frame must not flood the log.
  EXPECT_EQ(sink->Count(engine::LogLevel::Warning), 0u);
}

TEST_F(MissingArguments, OnlyThePositionsThatTheChosenPartsReadAreNeeded) {
  // The text uses only s, at position 1, so one argument is too few and two are enough.
  AFCompileResult onlyS = Compile("[{s}]");
  EXPECT_EQ(onlyS.resultGetter(std::vector<TextValue>{"a"}), std::nullopt);
  EXPECT_EQ(onlyS.resultGetter(std::vector<TextValue>{kAbsent, "b"}), "[b]");
  // The group that is not chosen is not read.
  AFCompileResult branch = Compile("{n?{s};none}");
  // With n = 0 the second group is chosen, so the missing s does not matter. With n = 1 the first
  // group needs it, and the same one-element array is too short.
  EXPECT_EQ(branch.resultGetter(std::vector<TextValue>{0}), "none");
  EXPECT_EQ(branch.resultGetter(std::vector<TextValue>{1}), std::nullopt);
  // Both sides of "|" are always read.
  AFCompileResult either = Compile("{n|s?yes}");
  EXPECT_EQ(either.resultGetter(std::vector<TextValue>{1}), std::nullopt);
}

TEST(AFCompiler, AGetterGivesTheSameTextEveryTime) {
  AFCompileResult compiled = Compile("{n>1?{n} items;one item}");
  ASSERT_TRUE(compiled.IsGetter());
  // The calls alternate between the two groups, so anything a getter kept from one call would show
  // up in the next.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(compiled.resultGetter(std::vector<TextValue>{4, kAbsent}), "4 items");
    EXPECT_EQ(compiled.resultGetter(std::vector<TextValue>{1, kAbsent}), "one item");
  }
}

}  // namespace
}  // namespace qylvane
