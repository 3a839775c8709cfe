/*
 * Runs one server command as a routine that the graph steps until an answer has arrived. The first
 * Step reads the inputs and sends; the callbacks write into a shared Outcome, and the routine
 * waits on its chosen flag. Once that is set, Step leaves through the success or the error port,
 * and the Step after that ends the routine.
 */
#include "online/scripting/send_request_to_server_node.h"

#include <memory>
#include <optional>
#include <string>

#include "online/sdk/sdk_game_services.h"
#include "ui/scripting/graph/script_flow.h"
#include "ui/scripting/graph/script_unit_types.h"

namespace qylvane {

namespace {

// Where the answer lands; the callbacks may come after the flow has gone, so they touch only this.
struct Outcome {
  // Set by whichever callback comes first and never cleared. A success after an error is ignored,
  // and an error after a success leaves succeeded and text as they were.
  bool chosen = false;
  bool succeeded = false;
  std::string text;
};

// Only nil takes the fallback. An empty string is passed on as it is, and a number is refused with
// an error naming the port.
engine::Result<std::string> TextInput(ScriptFlow& flow, const ValueInput& input, const char* fallback) {
  LuaValue value = flow.GetValue(input);
  if (value.IsNil()) return std::string(fallback);
  if (!value.IsString()) return engine::Error("'" + input.key + "' must be a string, not " + value.Describe());
  return value.AsString();
}

}  // namespace

class SendRequestToServerNode::Request : public UnitRoutine {
 public:
  explicit Request(SendRequestToServerNode& unit) : unit_(unit) {}

  engine::Result<UnitStep> Step(ScriptFlow& flow) override {
    if (continued_) return UnitStep::Done();
    // A null outcome_ marks the first Step, so later Steps cannot send the command again.
    if (!outcome_) {
      outcome_ = std::make_shared<Outcome>();
      // This error covers only inputs of the wrong type; a command that fails on its way to the
      // server is recorded in the Outcome and leaves through errorOutput.
      if (auto sent = Send(flow); !sent) return engine::Error(sent.error());
    }
    // If the answer came while Send was still running, chosen is already true and the routine goes
    // on without waiting.
    if (!outcome_->chosen) {
      std::shared_ptr<Outcome> outcome = outcome_;
      return UnitStep::WaitUntil([outcome] { return outcome->chosen; });
    }
    // Set before either exit, so the next Step reports Done and does not leave through a port
    // twice.
    continued_ = true;
    if (!outcome_->succeeded) return UnitStep::Exit(*unit_.errorOutput);
    // The value is stored before the exit, so units after successOutput can read the reply.
    flow.SetValue(*unit_.resultOutput, LuaValue(outcome_->text));
    return UnitStep::Exit(*unit_.successOutput);
  }

 private:
  engine::Result<void> Send(ScriptFlow& flow) {
    auto path = TextInput(flow, *unit_.pathInput, "");
    if (!path) return engine::Error(path.error());
    auto json = TextInput(flow, *unit_.jsonInput, "{}");
    if (!json) return engine::Error(json.error());
    LuaValue block = flow.GetValue(*unit_.blockOperationsDuringRequestInput);
    // Nil counts as true, the same as the port's default.
    const bool blocking = block.IsNil() ? true : block.AsBool();

    std::shared_ptr<Outcome> outcome = outcome_;
    auto& send = SDKGameServices::Current().sendRequestToServer;
    if (!send) {
      // No request layer yet: the command fails at once.
      outcome->chosen = true;
      return {};
    }
    send(
        *path, *json,
        [outcome](const std::string& reply) {
          if (outcome->chosen) return;
          outcome->chosen = true;
          outcome->succeeded = true;
          outcome->text = reply;
        },
        [outcome](int, const std::string&) { outcome->chosen = true; }, blocking);
    return {};
  }

  // Step reads the ports through this reference, so the unit must outlive the routine.
  SendRequestToServerNode& unit_;
  std::shared_ptr<Outcome> outcome_;
  bool continued_ = false;
};

void SendRequestToServerNode::Definition() {
  // The factory builds a new Request on each call, so runs share neither an Outcome nor a
  // continued_ flag.
  input = &ControlInputCoroutine("input", [this](ScriptFlow&) { return std::make_unique<Request>(*this); });
  successOutput = &ControlOutputPort("successOutput");
  errorOutput = &ControlOutputPort("errorOutput");
  pathInput = &ValueInputPort("pathInput", LuaValue(""));
  jsonInput = &ValueInputPort("jsonInput", LuaValue("{}"));
  blockOperationsDuringRequestInput = &ValueInputPort("blockOperationsDuringRequestInput", LuaValue(true));
  resultOutput = &ValueOutputPort("resultOutput");
  Succession(*input, *successOutput);
  Succession(*input, *errorOutput);
}

void SendRequestToServerNode::Register() {
  ScriptUnitTypes::Current().Register(
      "SendRequestToServerNode",
      [](const engine::JsonDocument&, const ScriptGraphContext&) -> engine::Result<std::unique_ptr<ScriptUnit>> {
        return std::unique_ptr<ScriptUnit>(std::make_unique<SendRequestToServerNode>());
      });
}

}  // namespace qylvane
