/*
 * Runs small programs on CACalc, a stack machine whose segments are lists of operations. Run
 * starts a segment and returns a result or an error; a `call.` message sent with SendF pushes its
 * argument first and answers NaN on failure. Operations work on the calculator's stack of floats
 * and may send messages to other atoms, or to the calculator itself. The first message or run
 * flattens the segments into one working list, so the tests fill in segments and variables
 * beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "ui/atoms/ca_calc.h"

namespace qylvane {
namespace {

using Op = CACalc::Op;
using Ops = std::vector<CACalc::Operation>;
using engine::testing::TestWorld;

// Leaving out `argc` gives an empty reference, which a send operation reports as `has no atom`.
CACalc::Operation O(Op op, float argf = 0, std::string args = {}, CAComponent* argc = nullptr) {
  return {op, argf, std::move(args), engine::Ref<CAComponent>(argc)};
}

// Records what it is sent and answers SendI with the value it got.
class Probe : public CAComponent {
 public:
  std::vector<std::string> got;
  void Send(const std::string& m) override { got.push_back(m); }
  int32_t SendI(const std::string& m, int32_t v) override {
    got.push_back(m + " " + std::to_string(v));
    return v;
  }
  // Doubles the value, unlike SendI, so the answer tells which of the two an operation used.
  // std::to_string writes six decimals: 1.5 is logged as `f 1.500000`.
  float SendF(const std::string& m, float v) override {
    got.push_back(m + " " + std::to_string(v));
    return v * 2;
  }
};

struct CalcWorld {
  // Declared first because the calculator and the probe are created in it, and members are
  // initialised in order of declaration.
  TestWorld world;
  CACalc& calc = world.Create("calc").AddComponent<CACalc>();
  Probe& probe = world.Create("probe").AddComponent<Probe>();
  void Segment(std::string name, Ops ops) { calc.segments.push_back({std::move(name), std::move(ops)}); }
  bool Logged(const std::string& part) { return world.log().ContainsSubstring(part); }
};

// Rounding takes halves to the even neighbour: 0.5 gives 0, 1.5 gives 2, -2.5 gives -2. The
// remainder keeps the sign of the dividend, so -7 mod 3 is -1. `dis` moves its first operand away
// from zero by the second, counting 0 as positive: -2 and 3 give -5, 0 and 3 give 3.
TEST(CACalc, ProgramsComputeWhatTheyShould) {
  struct Case {
    const char* name;
    Ops ops;
    float argument;  // NaN: run with Send, no argument
    float result;
  };
  // NaN marks a case without an argument. It equals nothing, itself included, so the loop below
  // has to test for it with isnan.
  const float none = NAN;
  // The operand pushed first is the left one: 2 then 3 under `sub` gives -1. Forms such as `gti`
  // and `modi` take the right operand from `argf`. Truth goes by sign: zero and above is true,
  // below zero is false, and comparisons answer 1 or -1. In the loop case `lti` consumes its
  // operand, so `dup` keeps the count for the next round and for `ret`.
  const Case cases[] = {
      {"2 - 3", {O(Op::imm, 2), O(Op::imm, 3), O(Op::sub), O(Op::ret)}, none, -1},
      {"argument x 10", {O(Op::imm, 10), O(Op::mul), O(Op::ret)}, 0.5f, 5},
      {"empty segment returns the argument", {}, 7, 7},
      {"jt on 0 jumps",
       {O(Op::imm, 0), O(Op::jt, 0, "a"), O(Op::imm, 1), O(Op::ret), O(Op::lbl, 0, "a"), O(Op::imm, 2), O(Op::ret)},
       none,
       2},
      {"jf on 0 goes on",
       {O(Op::imm, 0), O(Op::jf, 0, "a"), O(Op::imm, 1), O(Op::ret), O(Op::lbl, 0, "a"), O(Op::imm, 2), O(Op::ret)},
       none,
       1},
      {"cond on -0.5 skips one", {O(Op::imm, 5), O(Op::imm, -0.5f), O(Op::cond), O(Op::inc), O(Op::ret)}, none, 5},
      {"cond on 0 skips none", {O(Op::imm, 5), O(Op::imm, 0), O(Op::cond), O(Op::inc), O(Op::ret)}, none, 6},
      {"and of 1, -1", {O(Op::imm, 1), O(Op::imm, -1), O(Op::and_), O(Op::ret)}, none, -1},
      {"or of -1, 1", {O(Op::imm, -1), O(Op::imm, 1), O(Op::or_), O(Op::ret)}, none, 1},
      {"xor of 0, -3", {O(Op::imm, 0), O(Op::imm, -3), O(Op::xor_), O(Op::ret)}, none, 1},
      {"not of 0", {O(Op::imm, 0), O(Op::not_), O(Op::ret)}, none, -1},
      {"round 0.5", {O(Op::imm, 0.5f), O(Op::round), O(Op::ret)}, none, 0},
      {"round 1.5", {O(Op::imm, 1.5f), O(Op::round), O(Op::ret)}, none, 2},
      {"round -1.5", {O(Op::imm, -1.5f), O(Op::round), O(Op::ret)}, none, -2},
      {"round 2.4", {O(Op::imm, 2.4f), O(Op::round), O(Op::ret)}, none, 2},
      {"round -2.5", {O(Op::imm, -2.5f), O(Op::round), O(Op::ret)}, none, -2},
      {"mod -7 3", {O(Op::imm, -7), O(Op::imm, 3), O(Op::mod), O(Op::ret)}, none, -1},
      {"modi -7 3", {O(Op::imm, -7), O(Op::modi, 3), O(Op::ret)}, none, -1},
      {"dis -2 3", {O(Op::imm, -2), O(Op::imm, 3), O(Op::dis), O(Op::ret)}, none, -5},
      {"dis 0 3", {O(Op::imm, 0), O(Op::disi, 3), O(Op::ret)}, none, 3},
      {"div by zero", {O(Op::imm, 1), O(Op::divi, 0), O(Op::ret)}, none, INFINITY},
      {"gti 2 > 1", {O(Op::imm, 2), O(Op::gti, 1), O(Op::ret)}, none, 1},
      {"le 2 <= 1", {O(Op::imm, 2), O(Op::imm, 1), O(Op::le), O(Op::ret)}, none, -1},
      {"equ NaN", {O(Op::imm, NAN), O(Op::dup), O(Op::equ), O(Op::ret)}, none, -1},
      {"neq NaN", {O(Op::imm, NAN), O(Op::dup), O(Op::neq), O(Op::ret)}, none, 1},
      {"gei NaN", {O(Op::imm, NAN), O(Op::gei, 0), O(Op::ret)}, none, -1},
      {"dup and pop", {O(Op::imm, 3), O(Op::dup), O(Op::add), O(Op::imm, 9), O(Op::pop), O(Op::ret)}, none, 6},
      {"stvar then ldvar",
       {O(Op::imm, 4), O(Op::stvar, 0, "v"), O(Op::ldvar, 0, "v"), O(Op::muli, 2), O(Op::ret)},
       none,
       8},
      {"abs, cos", {O(Op::imm, -0.0f), O(Op::abs), O(Op::cos), O(Op::ret)}, none, 1},
      {"unlisted op does nothing", {O(Op::imm, 1), O(static_cast<Op>(999)), O(Op::ret)}, none, 1},
      {"unknown sysval is 0", {O(Op::sysval, 0, "moonPhase"), O(Op::ret)}, none, 0},
      {"loop 5 times",
       {O(Op::imm, 0), O(Op::lbl, 0, "top"), O(Op::inc), O(Op::dup), O(Op::lti, 5), O(Op::jt, 0, "top"), O(Op::ret)},
       none,
       5},
  };
  for (const Case& c : cases) {
    CalcWorld w;
    w.Segment("s", c.ops);
    float got;
    if (std::isnan(c.argument)) {
      auto r = w.calc.Run("s");
      ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
      got = *r;
    } else {
      got = w.calc.SendF("call.s", c.argument);
    }
    EXPECT_EQ(got, c.result) << c.name;
    EXPECT_TRUE(w.calc.stack.empty()) << c.name;
  }
}

TEST(CACalc, MessagesPushSetReadAndRun) {
  CalcWorld w;
  w.Segment("sum", {O(Op::add), O(Op::add), O(Op::ret)});
  // `from` reads as 0 before anything has set it, although the test declares no variables.
  EXPECT_EQ(w.calc.GetF("ldvar.from"), 0);
  EXPECT_EQ(w.calc.SendF("stvar.from", 4), -1);
  EXPECT_EQ(w.calc.GetF("ldvar.from"), 4);
  // Earlier pushes stay on the stack under the call's argument.
  EXPECT_EQ(w.calc.SendF("pusharg", 1), -1);
  EXPECT_EQ(w.calc.SendF("pusharg", 2), -1);
  // The stack holds 1, 2, 3 when the segment starts: 2 + 3 = 5, then 1 + 5 = 6.
  EXPECT_EQ(w.calc.SendF("call.sum", 3), 6);
  EXPECT_TRUE(w.calc.stack.empty());
  w.calc.SendF("pusharg", 9);
  w.calc.Send("reset");
  EXPECT_TRUE(w.calc.stack.empty());
}

// A head must match exactly, in letter case too, and `call` and `ldvar` need a dot and a name
// after them. Where an accepted `stvar` or `pusharg` answers -1, an unknown message answers 1.
TEST(CACalc, UnknownHeadsWarnAndAnswerOne) {
  struct Case {
    const char* kind;
    const char* message;
  };
  const Case cases[] = {{"SendF", "push"}, {"SendF", "call"}, {"SendF", "Stvar.x"}, {"GetF", "ldvar"},
                        {"GetF", "ld.x"},  {"Send", "call"},  {"Send", "Reset"}};
  for (const Case& c : cases) {
    CalcWorld w;
    const std::string kind = c.kind;
    if (kind == "SendF") {
      EXPECT_EQ(w.calc.SendF(c.message, 1), 1) << c.message;
    } else if (kind == "GetF") {
      EXPECT_EQ(w.calc.GetF(c.message), 1) << c.message;
    } else {
      w.calc.Send(c.message);
    }
    EXPECT_TRUE(
        w.world.log().Contains(engine::LogLevel::Warning, std::string("Unexpected message `") + c.message + "` (1)"))
        << c.message;
  }
}

// Labels are indexed under segment and label name together. Both `x` labels of segment `a` share
// the key `a.x`, so the later position replaces the earlier, and the jump skips `imm 1` and
// answers 2. Segment `b` has its own `b.x`, which makes two keys for three labels.
TEST(CACalc, LabelsBelongToTheirSegmentAndTheLaterOfTwoWins) {
  CalcWorld w;
  w.Segment("a", {O(Op::jmp, 0, "x"), O(Op::lbl, 0, "x"), O(Op::imm, 1), O(Op::ret), O(Op::lbl, 0, "x"), O(Op::imm, 2),
                  O(Op::ret)});
  w.Segment("b", {O(Op::jmp, 0, "x"), O(Op::imm, 5), O(Op::lbl, 0, "x"), O(Op::imm, 3), O(Op::ret)});
  EXPECT_EQ(*w.calc.Run("a"), 2);
  EXPECT_EQ(*w.calc.Run("b"), 3);
  EXPECT_EQ(w.calc.labelIndex.size(), 2u);
}

TEST(CACalc, FailuresReachTheSenderAndLeaveTheStackAsItWas) {
  struct Case {
    const char* name;
    Ops ops;
    const char* error;
  };
  const Case cases[] = {
      {"unknown variable", {O(Op::ldvar, 0, "nothing")}, "no variable `nothing`"},
      {"unknown label", {O(Op::jmp, 0, "nowhere")}, "no label `nowhere`"},
      {"empty stack", {O(Op::pop), O(Op::pop), O(Op::pop)}, "pop needs 1"},
      {"two operands over one", {O(Op::pop), O(Op::pop), O(Op::add)}, "add needs 2"},
      {"no atom", {O(Op::sendf, 0, "x")}, "has no atom"},
  };
  for (const Case& c : cases) {
    CalcWorld w;
    w.Segment("s", c.ops);
    w.calc.SendF("pusharg", 10);
    w.calc.SendF("pusharg", 20);
    auto r = w.calc.Run("s");
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error().find(c.error), std::string::npos) << c.name << ": " << r.error();
    // What the failing operation found is still there; operands taken before it stay taken.
    const size_t popped = c.ops[0].op == Op::pop ? 2 : 0;
    EXPECT_EQ(w.calc.stack.size(), 2 - popped) << c.name;
  }
  CalcWorld w;
  w.calc.SendF("pusharg", 1);
  // SendF can return no error, so a failed call answers NaN and writes the reason to the log. The
  // argument was pushed before the segment was looked up, which is why 2 is still on the stack
  // above the 1.
  EXPECT_TRUE(std::isnan(w.calc.SendF("call.missing", 2)));
  EXPECT_TRUE(w.Logged("no segment `missing`"));
  EXPECT_EQ(w.calc.stack, (std::vector<float>{1, 2}));
}

TEST(CACalc, AnInnerRunReturnsWithoutTakingTheOuterOperands) {
  CalcWorld w;
  // outer: 100, then 3 -> inner (x 2), then add: 100 + 6.
  w.Segment("outer", {O(Op::imm, 100), O(Op::imm, 3), O(Op::sendf, 0, "call.double", &w.calc), O(Op::add), O(Op::ret)});
  w.Segment("double", {O(Op::muli, 2), O(Op::ret)});
  // Both runs share one stack. The inner `ret` may take its own result only, leaving the 100 below
  // for `add`; the outer one also clears the unused argument 0.
  EXPECT_EQ(w.calc.SendF("call.outer", 0), 106);
  EXPECT_TRUE(w.calc.stack.empty());
}

TEST(CACalc, NestedCallsReachOtherAtomsAndCarryTheirFailure) {
  CalcWorld w;
  CACalc& other = w.world.Create("other").AddComponent<CACalc>();
  other.segments.push_back({"broken", {O(Op::ldvar, 0, "none")}});
  other.segments.push_back({"sum", {O(Op::add), O(Op::add), O(Op::add), O(Op::ret)}});
  w.Segment("ask", {O(Op::imm, 1), O(Op::sendf, 0, "call.broken", &other), O(Op::ret)});
  w.Segment("push", {O(Op::imm, 2), O(Op::callf, 0, "pusharg", &other), O(Op::imm, 5), O(Op::ret)});
  // `sum` adds three times, so it needs four values: the three left on the other stack by earlier
  // calls and the 3 sent here, 1 + 1 + 2 + 3 = 7.
  w.Segment("use", {O(Op::sendfi, 3, "call.sum", &other), O(Op::ret)});
  w.Segment("probe", {O(Op::imm, 3.9f), O(Op::sendi, 0, "n", &w.probe), O(Op::sendfi, 1.5f, "f", &w.probe), O(Op::add),
                      O(Op::call, 0, "hello", &w.probe), O(Op::ret)});
  auto r = w.calc.Run("ask");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("no variable `none`"), std::string::npos) << r.error();
  EXPECT_EQ(*w.calc.Run("probe"), 6);  // 3 from SendI (3.9 truncated) + 3 from SendF (1.5 x 2)
  // A failure is reported once, by the outermost run, and does not stick to later messages.
  w.world.log().Clear();
  EXPECT_TRUE(std::isnan(w.calc.SendF("call.ask", 0)));
  // Two calculators failed in this one message, but the inner one leaves the reporting to the
  // outer.
  EXPECT_EQ(w.world.log().Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(w.calc.SendF("call.push", 0), 5);
  EXPECT_EQ(other.stack, (std::vector<float>{1, 1, 2}));  // the failed runs left their arguments
  EXPECT_EQ(w.probe.got, (std::vector<std::string>{"n 3", "f 1.500000", "hello"}));
  // A call that gets through takes what was left, answers the sum and leaves nothing behind.
  EXPECT_EQ(w.calc.SendF("call.use", 0), 7);
  EXPECT_TRUE(other.stack.empty());
}

TEST(CACalc, ACalculatorCalledByAnotherAnswersAsWhenCalledFromOutside) {
  CalcWorld w;
  CACalc& other = w.world.Create("other").AddComponent<CACalc>();
  other.segments.push_back({"sum", {O(Op::add), O(Op::ret)}});
  other.segments.push_back({"top", {O(Op::ret)}});
  // An argument pushed first, then the segment called with a second.
  w.Segment("sum", {O(Op::callfi, 4, "pusharg", &other), O(Op::sendfi, 3, "call.sum", &other), O(Op::ret)});
  // An argument pushed, then a call without one: the segment returns what it finds on top.
  w.Segment("top", {O(Op::callfi, 9, "pusharg", &other), O(Op::call, 0, "call.top", &other), O(Op::ret)});
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(*w.calc.Run("sum"), 7) << round;
    EXPECT_TRUE(other.stack.empty()) << round;
    other.SendF("pusharg", 4);
    EXPECT_EQ(other.SendF("call.sum", 3), 7) << round;
    EXPECT_TRUE(other.stack.empty()) << round;
  }
  EXPECT_EQ(*w.calc.Run("top"), 0);  // "call" drops the answer; the calculator's own stack is empty
  EXPECT_TRUE(other.stack.empty());
  EXPECT_TRUE(w.calc.stack.empty());
}

// An atom that fails by throwing rather than by answering.
class Thrower : public CAComponent {
 public:
  float SendF(const std::string&, float) override { throw std::runtime_error("thrown by an atom"); }
};

TEST(CACalc, AnExceptionFromACalledAtomLeavesLaterRunsTheirOwnBudgetAndStack) {
  CalcWorld w;
  Thrower& thrower = w.world.Create("thrower").AddComponent<Thrower>();
  w.Segment("throw", {O(Op::imm, 1), O(Op::sendf, 0, "boom", &thrower), O(Op::ret)});
  // 15,000 rounds of four operations: within one message's budget, not within two.
  w.Segment("count", {O(Op::imm, 0), O(Op::lbl, 0, "top"), O(Op::inc), O(Op::dup), O(Op::lti, 15000),
                      O(Op::jt, 0, "top"), O(Op::ret)});
  // The exception unwinds through Run and SendF instead of becoming an error result, so whatever a
  // run counts or nests must be put back on that path too.
  for (int thrown = 0; thrown < 2; ++thrown) {
    EXPECT_THROW(w.calc.Run("throw"), std::runtime_error);
    EXPECT_THROW(w.calc.SendF("call.throw", 0), std::runtime_error);
    w.calc.Send("reset");
    // One count takes about 15,000 x 4 = 60,000 of the 100,000 operations allowed; the label takes
    // none, because it is not kept in the working list. A budget carried over would run out in the
    // second run.
    for (int run = 0; run < 3; ++run) {
      EXPECT_EQ(w.calc.SendF("call.count", 2), 15000) << thrown << " " << run;
      EXPECT_TRUE(w.calc.stack.empty()) << thrown << " " << run;
    }
  }
}

// Floats are cut toward zero, -2.7 to -2, and values outside the int32 range stop at its ends,
// since converting them directly is undefined in C++. NaN becomes 0.
TEST(CACalc, IntegerSendsSaturate) {
  struct Case {
    float value;
    int32_t sent;
  };
  const Case cases[] = {{-2.7f, -2}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN}, {INFINITY, INT32_MAX}, {NAN, 0}};
  for (const Case& c : cases) {
    CalcWorld w;
    w.Segment("s", {O(Op::sendii, c.value, "n", &w.probe), O(Op::ret)});
    // The probe answers the integer it got, which comes back to the stack as a float; the expected
    // value is converted likewise, as INT32_MAX has no exact float.
    EXPECT_EQ(*w.calc.Run("s"), static_cast<float>(c.sent)) << c.value;
  }
}

TEST(CACalc, TheOperationBudgetStopsAnEndlessLoopAndTheNextMessageRunsAgain) {
  CalcWorld w;
  // Two ways never to end: `spin` jumps in place and uses up the operation budget, while `self`
  // calls itself and meets the nesting limit of 32 first.
  w.Segment("spin", {O(Op::lbl, 0, "top"), O(Op::jmp, 0, "top")});
  w.Segment("self", {O(Op::call, 0, "call.self", &w.calc)});
  w.Segment("one", {O(Op::imm, 1), O(Op::ret)});
  EXPECT_TRUE(std::isnan(w.calc.SendF("call.spin", 0)));
  EXPECT_TRUE(w.Logged("stopped after 100000 operations"));
  w.calc.Send("reset");
  w.calc.Send("call.self");
  EXPECT_TRUE(w.Logged("nested deeper than 32"));
  w.calc.Send("reset");
  EXPECT_EQ(w.calc.SendF("call.one", 0), 1);
}

TEST(CACalc, AVariableDeclaredTwiceFailsEveryMessage) {
  CalcWorld w;
  // The clash fails the calculator as a whole: a segment that touches no variable fails as well,
  // and Run after the first failure still reports it.
  w.calc.vars = {{"a", 1}, {"a", 2}};
  w.Segment("one", {O(Op::imm, 1), O(Op::ret)});
  EXPECT_TRUE(std::isnan(w.calc.SendF("call.one", 0)));
  EXPECT_TRUE(w.Logged("variable `a` is declared twice"));
  EXPECT_FALSE(w.calc.Run("one").ok());
}

TEST(CACalc, InitialisationFlattensSegmentsEachEndingInRet) {
  CalcWorld w;
  w.calc.vars = {{"from", 5}};
  w.Segment("a", {O(Op::imm, 1), O(Op::lbl, 0, "l")});
  w.Segment("b", {});
  // The first message sets the calculator up; the working list and the indexes are read only after
  // it.
  EXPECT_EQ(w.calc.GetF("ldvar.from"), 5);
  // Three entries: `imm` and an added `ret` for `a`, and an added `ret` for the empty `b`. The
  // label takes no entry; `a.l` points at index 1, the operation that follows it.
  ASSERT_EQ(w.calc.workingOperations.size(), 3u);
  EXPECT_EQ(w.calc.workingOperations[1].op, Op::ret);
  EXPECT_EQ(w.calc.workingOperations[2].op, Op::ret);
  EXPECT_EQ(w.calc.segmentIndex.at("b"), 2);
  EXPECT_EQ(w.calc.labelIndex.at("a.l"), 1);
}

}  // namespace
}  // namespace qylvane
