// The code atom that computes: a small interpreter of authored programs over a stack of floats. A
// program is a set of named segments of operations; a message runs a segment, which takes its
// argument from the stack, reads and writes named variables, sends messages to other atoms and
// returns the top of the stack. Scene data uses it to turn a tween's progress into derived values
// (a score counting up in a text atom). A value of 0 or more is true; tests push 1 or -1.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/result.h"
#include "ui/atoms/ca_component.h"

namespace qylvane {

class CACalc : public CAComponent {
 public:
  enum class Op : int32_t {
    nop = 0,
    ret = 16,
    lbl = 17,
    jmp = 18,
    jt = 19,
    jf = 20,
    call = 24,
    callf = 25,
    callfi = 26,
    ldvar = 32,
    stvar = 33,
    dup = 34,
    pop = 35,
    imm = 36,
    rnd = 37,
    sysval = 38,
    add = 48,
    sub = 49,
    mul = 50,
    div = 51,
    mod = 52,
    inc = 53,
    dec = 54,
    dis = 55,
    addi = 56,
    subi = 57,
    muli = 58,
    divi = 59,
    modi = 60,
    disi = 63,
    equ = 64,
    neq = 65,
    gt = 66,
    lt = 67,
    ge = 68,
    le = 69,
    equi = 72,
    neqi = 73,
    gti = 74,
    lti = 75,
    gei = 76,
    lei = 77,
    and_ = 80,
    or_ = 81,
    xor_ = 82,
    not_ = 83,
    round = 96,
    send = 112,
    geti = 113,
    sendi = 114,
    getf = 115,
    sendf = 116,
    sendii = 117,
    sendfi = 118,
    cond = 119,
    abs = 128,
    sin = 129,
    cos = 130,
    tan = 131,
    asin = 132,
    acos = 133,
    atan = 134,
  };

  template <class T>
  struct Var {
    std::string name;
    T value{};
  };

  // `args` is a variable, label or system-value name, or the message to send; `argc` the atom that
  // message operations address.
  struct Operation {
    Op op = Op::nop;
    float argf = 0;
    std::string args;
    engine::Ref<CAComponent> argc;
  };
  using WorkingOperation = Operation;

  struct Segment {
    std::string name;
    std::vector<Operation> operations;
  };

  // A run stops with an error after this many operations of one message (nested runs included), so an
  // endless authored loop cannot hang the game.
  static constexpr int64_t kOperationBudget = 100000;
  // Runs started from inside runs (through messages to calculators) nest at most this deep.
  static constexpr int kMaxNesting = 32;

  // Scene data, fixed at the first message.
  std::vector<Var<float>> vars;
  std::vector<Segment> segments;

  // Built by `Init`.
  std::map<std::string, float, std::less<>> workingVars;
  std::map<std::string, int32_t, std::less<>> segmentIndex;
  std::map<std::string, int32_t, std::less<>> labelIndex;  // "segment.label" -> the operation after it
  std::vector<WorkingOperation> workingOperations;

  // Kept between messages; cleared by a top-level `ret`, the end of the program or "reset".
  std::vector<float> stack;

  // "reset" clears the stack; "call.<segment>" runs the segment and drops its result.
  void Send(const std::string& message) override;
  // "pusharg" pushes the value; "stvar.<name>" sets a variable; "call.<segment>" pushes the value and
  // runs the segment, answering its result (NaN, with the error logged, when the run fails).
  float SendF(const std::string& message, float value) override;
  // "ldvar.<name>": the variable, 0 when there is none.
  float GetF(const std::string& message) override;
  // Flattens the segments; a variable named twice fails it, and every later message then fails.
  void Init() override;

  // Runs a segment for code: its result, or what stopped it (the stack is left as it was then).
  engine::Result<float> Run(std::string_view segment);

  // The failure of the run of the last message, if it failed; what a calculator that sent it reads.
  const std::optional<std::string>& lastError() const { return lastError_; }

  static std::string_view OpName(Op op);
  static std::optional<Op> OpByName(std::string_view name);

 private:
  // The nesting and the operations left, shared by every calculator of the runtime for the message
  // that started the outermost run.
  struct RunBudget {
    int depth = 0;
    int64_t remaining = 0;
  };

  // `entryDepth`: the stack size the run returns to (0 unless this calculator is already running, so
  // that its `ret` clears the stack).
  engine::Result<float> RunSegment(std::string_view segment, size_t entryDepth);
  engine::Result<float> Execute(std::string_view segment, int32_t pc, size_t entryDepth);
  // Runs a message's segment and reports a failure.
  float RunFromMessage(std::string_view segment, size_t entryDepth);
  engine::Result<void> MessageOp(const WorkingOperation& o);
  size_t EntryDepth() const;

  std::optional<std::string> initError_;
  std::optional<std::string> lastError_;
  // Runs of this calculator now under way.
  int running_ = 0;
};

}  // namespace qylvane
