/*
 * Interprets small programs of float operations on an operand stack. Init flattens the segments
 * into one operation list with indexes for segments and labels; a `call` message or Run then looks
 * up a segment and Execute steps through it until `ret`. Operations can message other atoms,
 * including calculators, so runs nest, sharing one operation budget and one depth count per
 * runtime. The stack and the working variables belong to the calculator and carry over from one
 * message to the next.
 */
#include "ui/atoms/ca_calc.h"

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/text/rounding.h"
#include "engine/ui/canvas_system.h"
#include "ui/atoms/atom_message.h"

namespace qylvane {

namespace {

using engine::Error;
using engine::Result;
using Op = CACalc::Op;

// OpName and OpByName search this table and then kMoreNames, so an Op missing from both has an
// empty name in errors and cannot be found by name. The array size must match the entries: a
// larger one would add a blank entry that matches the empty name.
constexpr std::array<std::pair<Op, std::string_view>, 60> kNames{{
    {Op::nop, "nop"},       {Op::ret, "ret"},     {Op::lbl, "lbl"},       {Op::jmp, "jmp"},       {Op::jt, "jt"},
    {Op::jf, "jf"},         {Op::call, "call"},   {Op::callf, "callf"},   {Op::callfi, "callfi"}, {Op::ldvar, "ldvar"},
    {Op::stvar, "stvar"},   {Op::dup, "dup"},     {Op::pop, "pop"},       {Op::imm, "imm"},       {Op::rnd, "rnd"},
    {Op::sysval, "sysval"}, {Op::add, "add"},     {Op::sub, "sub"},       {Op::mul, "mul"},       {Op::div, "div"},
    {Op::mod, "mod"},       {Op::inc, "inc"},     {Op::dec, "dec"},       {Op::dis, "dis"},       {Op::addi, "addi"},
    {Op::subi, "subi"},     {Op::muli, "muli"},   {Op::divi, "divi"},     {Op::modi, "modi"},     {Op::disi, "disi"},
    {Op::equ, "equ"},       {Op::neq, "neq"},     {Op::gt, "gt"},         {Op::lt, "lt"},         {Op::ge, "ge"},
    {Op::le, "le"},         {Op::equi, "equi"},   {Op::neqi, "neqi"},     {Op::gti, "gti"},       {Op::lti, "lti"},
    {Op::gei, "gei"},       {Op::lei, "lei"},     {Op::and_, "and"},      {Op::or_, "or"},        {Op::xor_, "xor"},
    {Op::not_, "not"},      {Op::round, "round"}, {Op::send, "send"},     {Op::geti, "geti"},     {Op::sendi, "sendi"},
    {Op::getf, "getf"},     {Op::sendf, "sendf"}, {Op::sendii, "sendii"}, {Op::sendfi, "sendfi"}, {Op::cond, "cond"},
    {Op::abs, "abs"},       {Op::sin, "sin"},     {Op::cos, "cos"},       {Op::tan, "tan"},       {Op::asin, "asin"},
}};
constexpr std::array<std::pair<Op, std::string_view>, 2> kMoreNames{{{Op::acos, "acos"}, {Op::atan, "atan"}}};

// Truth is carried by the sign: tests elsewhere use x >= 0, so 0 counts as true and false has to
// be negative.
float Truth(bool b) { return b ? 1.0f : -1.0f; }

// Truncated toward zero; NaN gives 0 and values past the int range its nearest end.
int32_t SaturatingInt(float x) {
  if (std::isnan(x)) return 0;
  // 2147483648 is 2^31, which a float holds exactly, while the largest int32 is not representable.
  // Casting a value outside the int range would be undefined, so both ends are cut off first;
  // -2^31 itself still fits and goes through the cast.
  if (x >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (x < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

// Uniform over 0..1 with both ends reachable.
float UnitRandom() {
  // A float represents every integer up to 2^24 exactly, so no draw is rounded. The + 1 lets 2^24
  // itself come up, which divides to exactly 1.
  constexpr int kSteps = 1 << 24;
  return static_cast<float>(engine::Runtime::Current().Get<engine::Random>().Int(0, kSteps + 1)) / kSteps;
}

float SystemValue(std::string_view name) {
  if (name == "deltaTime") return static_cast<float>(engine::Time::Current().deltaTime());
  if (name == "screenWidth")
    return static_cast<float>(engine::Runtime::Current().Get<engine::CanvasSystem>().screenSize().width);
  if (name == "screenHeight")
    return static_cast<float>(engine::Runtime::Current().Get<engine::CanvasSystem>().screenSize().height);
  // An unknown name reads as 0 and raises no error.
  return 0;
}

// How many operands an operation takes off the stack (checked before any is taken).
int Pops(Op op) {
  switch (op) {
    case Op::jt:
    case Op::jf:
    case Op::cond:
    case Op::callf:
    case Op::sendf:
    case Op::sendi:
    case Op::stvar:
    case Op::dup:
    case Op::pop:
    case Op::inc:
    case Op::dec:
    case Op::addi:
    case Op::subi:
    case Op::muli:
    case Op::divi:
    case Op::modi:
    case Op::disi:
    case Op::equi:
    case Op::neqi:
    case Op::gti:
    case Op::lti:
    case Op::gei:
    case Op::lei:
    case Op::not_:
    case Op::round:
    case Op::abs:
    case Op::sin:
    case Op::cos:
    case Op::tan:
    case Op::asin:
    case Op::acos:
    case Op::atan: return 1;
    case Op::add:
    case Op::sub:
    case Op::mul:
    case Op::div:
    case Op::mod:
    case Op::dis:
    case Op::equ:
    case Op::neq:
    case Op::gt:
    case Op::lt:
    case Op::ge:
    case Op::le:
    case Op::and_:
    case Op::or_:
    case Op::xor_: return 2;
    default: return 0;
  }
}

// The result of a two-operand operation (b on top, a below; the immediate forms take b from argf).
std::optional<float> Binary(Op op, float a, float b) {
  switch (op) {
    case Op::add:
    case Op::addi: return a + b;
    case Op::sub:
    case Op::subi: return a - b;
    case Op::mul:
    case Op::muli: return a * b;
    case Op::div:
    // Float division by zero gives an infinity or NaN and does not stop the run.
    case Op::divi: return a / b;
    case Op::mod:
    // The remainder keeps the sign of a: -7 mod 3 is -1.
    case Op::modi: return std::fmod(a, b);
    case Op::dis:
    // Pushes a away from zero by b: with b = 2, 3 becomes 5 and -3 becomes -5. Zero counts as
    // positive and becomes 2.
    case Op::disi: return a >= 0 ? a + b : a - b;
    case Op::equ:
    case Op::equi: return Truth(a == b);
    case Op::neq:
    case Op::neqi: return Truth(!(a == b));
    case Op::gt:
    case Op::gti: return Truth(a > b);
    case Op::lt:
    case Op::lti: return Truth(a < b);
    case Op::ge:
    case Op::gei: return Truth(a >= b);
    case Op::le:
    case Op::lei: return Truth(a <= b);
    case Op::and_: return Truth(a >= 0 && b >= 0);
    case Op::or_: return Truth(a >= 0 || b >= 0);
    case Op::xor_: return Truth((a >= 0) != (b >= 0));
    default: return std::nullopt;
  }
}

// Every operation listed here needs a case in Binary as well, since Execute dereferences that
// result unchecked.
bool Immediate(Op op) {
  switch (op) {
    case Op::addi:
    case Op::subi:
    case Op::muli:
    case Op::divi:
    case Op::modi:
    case Op::disi:
    case Op::equi:
    case Op::neqi:
    case Op::gti:
    case Op::lti:
    case Op::gei:
    case Op::lei: return true;
    default: return false;
  }
}

std::optional<float> Unary(Op op, float a) {
  switch (op) {
    case Op::inc: return a + 1;
    case Op::dec: return a - 1;
    // 0 counts as true, so its negation is -1.
    case Op::not_: return Truth(a < 0);
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    case Op::round: return static_cast<float>(engine::RoundHalfToEven(a));
    case Op::abs: return std::fabs(a);
    case Op::sin: return std::sin(a);
    case Op::cos: return std::cos(a);
    case Op::tan: return std::tan(a);
    case Op::asin: return std::asin(a);
    case Op::acos: return std::acos(a);
    case Op::atan: return std::atan(a);
    default: return std::nullopt;
  }
}

}  // namespace

std::string_view CACalc::OpName(Op op) {
  for (const auto& [o, name] : kNames)
    if (o == op) return name;
  for (const auto& [o, name] : kMoreNames)
    if (o == op) return name;
  return {};
}

std::optional<Op> CACalc::OpByName(std::string_view name) {
  for (const auto& [o, n] : kNames)
    if (n == name) return o;
  for (const auto& [o, n] : kMoreNames)
    if (n == name) return o;
  return std::nullopt;
}

// Rebuilds the working state from the authored variables and segments. For a first segment `a`
// holding imm, lbl x, pop, the list becomes imm, pop, ret: `a` starts at 0, label `a.x` is 1, and
// the next segment starts at 3. If two segments share a name, the later one is found.
void CACalc::Init() {
  workingVars.clear();
  segmentIndex.clear();
  labelIndex.clear();
  workingOperations.clear();
  for (const Var<float>& v : vars)
    if (!workingVars.emplace(v.name, v.value).second) {
      // The stored error makes later runs fail with this text; returning here leaves the program
      // empty.
      initError_ = "variable `" + v.name + "` is declared twice";
      engine::Log::Error("CACalc on `" + gameObject().name() + "`: " + *initError_);
      return;
    }
  for (const Segment& segment : segments) {
    segmentIndex[segment.name] = static_cast<int32_t>(workingOperations.size());
    for (const Operation& o : segment.operations) {
      // A label takes no slot: it maps to the index of the operation after it, or of the closing
      // `ret` when it comes last. The segment prefix lets two segments reuse a label name.
      if (o.op == Op::lbl)
        labelIndex[segment.name + "." + o.args] = static_cast<int32_t>(workingOperations.size());
      else
        workingOperations.push_back(o);
    }
    // Without this, a segment with no `ret` of its own would run on into the next one.
    workingOperations.push_back(WorkingOperation{Op::ret, 0, {}, {}});
  }
}

// Gives the stack size that `ret` cuts back to. If a run holding two operands messages its own
// calculator, the inner run gets 2 and leaves those two alone. With no run active it is 0, so
// values pushed earlier by `pusharg` are available to the run and cleared by its `ret`. It has to
// be read before the new run raises running_.
size_t CACalc::EntryDepth() const {
  // A run of this calculator started from inside one of its own shares the stack: its `ret` must leave
  // the outer operands. Any other run owns the whole stack, whoever sent the message.
  return running_ == 0 ? 0 : stack.size();
}

// Hands a failure back to the caller, with no log entry and no change to lastError_, unlike the
// message path.
Result<float> CACalc::Run(std::string_view segment) {
  CheckInit();
  if (initError_) return Error(*initError_);
  return RunSegment(segment, EntryDepth());
}

// A message can answer with nothing but a float, so a failure is returned as NaN and its text is
// left in lastError_, where the MessageOp of a calling calculator picks it up.
float CACalc::RunFromMessage(std::string_view segment, size_t entryDepth) {
  Result<float> result = initError_ ? Result<float>(Error(*initError_)) : RunSegment(segment, entryDepth);
  if (result.ok()) return *result;
  lastError_ = result.error();
  // A run inside another is reported by the outermost one, which carries this failure.
  if (engine::Runtime::Current().Get<RunBudget>().depth == 0)
    engine::Log::Error("CACalc on `" + gameObject().name() + "`: " + result.error());
  return std::numeric_limits<float>::quiet_NaN();
}

Result<float> CACalc::RunSegment(std::string_view segment, size_t entryDepth) {
  RunBudget& budget = engine::Runtime::Current().Get<RunBudget>();
  // Each nested run also nests C++ calls, so this stops endless recursion before the native stack
  // runs out.
  if (budget.depth >= kMaxNesting) return Error("runs nested deeper than " + std::to_string(kMaxNesting));
  const auto start = segmentIndex.find(segment);
  if (start == segmentIndex.end()) return Error("no segment `" + std::string(segment) + "`");
  // Just the outermost run refills the budget. Nested runs spend what is left, so calculators
  // calling each other in a loop still come to a stop.
  if (budget.depth == 0) budget.remaining = kOperationBudget;
  // Given back however the run ends: an atom it calls may throw, and a depth left raised would keep
  // every later run from getting a fresh budget.
  struct Nesting {
    // `shared` counts runs across all calculators of the runtime, for the limit and the budget;
    // `own` counts this calculator's runs, for EntryDepth.
    int& shared;
    int& own;
    Nesting(int& s, int& o) : shared(s), own(o) { ++shared, ++own; }
    ~Nesting() { --shared, --own; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
  } nesting(budget.depth, running_);
  return Execute(segment, start->second, entryDepth);
}

// Sends one message for the running program and pushes the reply for the get and send forms,
// except plain `send`. `callf` and `callfi` drop the reply.
Result<void> CACalc::MessageOp(const WorkingOperation& o) {
  CAComponent* atom = o.argc.Get();
  if (!atom) return Error(std::string(OpName(o.op)) + " `" + o.args + "` has no atom to send to");
  float x = 0;
  if (o.op == Op::callf || o.op == Op::sendf || o.op == Op::sendi) {
    // The operand leaves the stack before the message goes out, because the target may be this
    // same calculator and would measure its entry depth with the operand still there.
    x = stack.back();
    stack.pop_back();
  }
  // The message may destroy the target, so the check after the switch goes through this Ref and
  // not the raw pointer.
  engine::Ref<CAComponent> held(atom);
  switch (o.op) {
    case Op::call:
    case Op::send: atom->Send(o.args); break;
    case Op::callf: atom->SendF(o.args, x); break;
    case Op::callfi: atom->SendF(o.args, o.argf); break;
    case Op::sendf: stack.push_back(atom->SendF(o.args, x)); break;
    case Op::sendfi: stack.push_back(atom->SendF(o.args, o.argf)); break;
    // The operand is truncated on the way out: 2.9 is sent as 2.
    case Op::sendi: stack.push_back(static_cast<float>(atom->SendI(o.args, SaturatingInt(x)))); break;
    case Op::sendii: stack.push_back(static_cast<float>(atom->SendI(o.args, SaturatingInt(o.argf)))); break;
    case Op::getf: stack.push_back(atom->GetF(o.args)); break;
    case Op::geti: stack.push_back(static_cast<float>(atom->GetI(o.args))); break;
    default: break;
  }
  // A calculator that was sent a call and failed stops this run too.
  if (auto* calc = dynamic_cast<CACalc*>(held.Get()); calc && calc->lastError_)
    return Error("`" + o.args + "` failed: " + *calc->lastError_);
  return {};
}

// `pc` is an absolute index into the flattened list; `segment` serves label lookup and error
// texts. Being a local, `pc` is untouched when a message starts another run of the same
// calculator.
Result<float> CACalc::Execute(std::string_view segment, int32_t pc, size_t entryDepth) {
  RunBudget& budget = engine::Runtime::Current().Get<RunBudget>();
  auto jump = [&](const std::string& label) -> Result<int32_t> {
    std::string key(segment);
    key += '.';
    key += label;
    const auto found = labelIndex.find(key);
    if (found == labelIndex.end()) return Error("no label `" + label + "` in segment `" + std::string(segment) + "`");
    return found->second;
  };
  while (pc >= 0 && static_cast<size_t>(pc) < workingOperations.size()) {
    // Counted before the operation runs, so exactly kOperationBudget operations are allowed and
    // the next one fails.
    if (--budget.remaining < 0)
      return Error("stopped after " + std::to_string(kOperationBudget) + " operations in segment `" +
                   std::string(segment) + "`");
    // The program is fixed after Init, so the reference stays valid while messages run it again.
    const WorkingOperation& o = workingOperations[static_cast<size_t>(pc)];
    // Advanced before the operation executes: a jump then overwrites it, and `cond` skips one
    // operation with a single further increment.
    ++pc;
    if (static_cast<int>(stack.size()) < Pops(o.op))
      return Error(std::string(OpName(o.op)) + " needs " + std::to_string(Pops(o.op)) + " value(s) on the stack in `" +
                   std::string(segment) + "`");
    switch (o.op) {
      case Op::ret: {
        // The top value above the entry depth is the result and everything else above it is
        // dropped: with entry depth 2 and five values, the fifth is returned and two remain. The
        // size test matters because resize on a shorter stack would pad it with zeros.
        const float result = stack.size() > entryDepth ? stack.back() : 0.0f;
        if (stack.size() > entryDepth) stack.resize(entryDepth);
        return result;
      }
      case Op::jmp:
      case Op::jt:
      case Op::jf: {
        bool taken = true;
        if (o.op != Op::jmp) {
          const float x = stack.back();
          stack.pop_back();
          // 0 takes `jt`. NaN satisfies neither test, so both `jt` and `jf` fall through on it.
          taken = o.op == Op::jt ? x >= 0 : x < 0;
        }
        // The label is looked up after this test, so a missing one is reported when the jump is
        // taken, not before.
        if (!taken) break;
        auto target = jump(o.args);
        if (!target.ok()) return Error(target.error());
        pc = *target;
        break;
      }
      case Op::cond: {
        const float x = stack.back();
        stack.pop_back();
        // A negative value skips the next operation; zero, positive and NaN let it run.
        if (x < 0) ++pc;
        break;
      }
      case Op::call:
      case Op::send:
      case Op::callf:
      case Op::callfi:
      case Op::sendf:
      case Op::sendfi:
      case Op::sendi:
      case Op::sendii:
      case Op::getf:
      case Op::geti: {
        if (auto sent = MessageOp(o); !sent.ok()) return Error(sent.error());
        break;
      }
      case Op::ldvar: {
        const auto found = workingVars.find(o.args);
        if (found == workingVars.end()) return Error("no variable `" + o.args + "`");
        stack.push_back(found->second);
        break;
      }
      case Op::stvar:
        // Creates the variable if it is new, whereas `ldvar` fails on an unknown name.
        workingVars[o.args] = stack.back();
        stack.pop_back();
        break;
      case Op::dup: stack.push_back(stack.back()); break;
      case Op::pop: stack.pop_back(); break;
      case Op::imm: stack.push_back(o.argf); break;
      case Op::rnd: stack.push_back(UnitRandom()); break;
      case Op::sysval: stack.push_back(SystemValue(o.args)); break;
      default: {
        if (Pops(o.op) == 2 || Immediate(o.op)) {
          float b = o.argf;
          if (!Immediate(o.op)) {
            // The right operand was pushed last and comes off first: 7, 2, `sub` gives 5.
            b = stack.back();
            stack.pop_back();
          }
          const float a = stack.back();
          stack.pop_back();
          // Every operation reaching this line has a case in Binary, so the optional holds a
          // value; a new two-operand or immediate operation must keep that true.
          stack.push_back(*Binary(o.op, a, b));
        } else if (const auto unary = Unary(o.op, stack.empty() ? 0.0f : stack.back())) {
          stack.back() = *unary;
        }
        break;  // nop and values not listed do nothing
      }
    }
  }
  // Reached when `pc` passes the end of the list without a `ret`; the run's leftovers are cut as
  // `ret` would, and the result is 0.
  if (stack.size() > entryDepth) stack.resize(entryDepth);
  return 0.0f;
}

void CACalc::Send(const std::string& message) {
  CheckInit();
  lastError_.reset();
  const AtomMessage m(message);
  if (m.head() == "reset") {
    // Drops the operands; the working variables keep their values.
    stack.clear();
    return;
  }
  if (m.head() == "call" && m.Has(1)) {
    // The result is discarded. Just the part after the first dot names the segment, so "call.a.b"
    // runs `a`.
    RunFromMessage(m.Part(1), EntryDepth());
    return;
  }
  WarnUnexpected(message, kBadHead);
}

float CACalc::SendF(const std::string& message, float value) {
  CheckInit();
  lastError_.reset();
  const AtomMessage m(message);
  if (m.head() == "pusharg") {
    // The value waits on the stack for a later `call`, which lets a caller pass several arguments.
    stack.push_back(value);
    return kHandled;
  }
  if (m.head() == "stvar" && m.Has(1)) {
    workingVars[std::string(m.Part(1))] = value;
    return kHandled;
  }
  if (m.head() == "call" && m.Has(1)) {
    // Measured before the push so that the argument counts as the run's own: at a nested depth of
    // 3 the push makes 4, and `ret` cuts back to 3.
    const size_t entry = EntryDepth();
    stack.push_back(value);
    return RunFromMessage(m.Part(1), entry);
  }
  WarnUnexpected(message, kBadHead);
  return kBadHead;
}

float CACalc::GetF(const std::string& message) {
  CheckInit();
  lastError_.reset();
  const AtomMessage m(message);
  if (m.head() == "ldvar" && m.Has(1)) {
    const auto found = workingVars.find(m.Part(1));
    // An unknown variable reads as 0 here, while the `ldvar` operation stops the run.
    return found == workingVars.end() ? 0.0f : found->second;
  }
  WarnUnexpected(message, kBadHead);
  return kBadHead;
}

}  // namespace qylvane
