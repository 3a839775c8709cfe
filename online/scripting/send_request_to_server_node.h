// SendRequestToServerNode: a graph unit that sends one game-server command with the path and JSON text
// its graph gives, then continues at "successOutput" with the whole reply text on "resultOutput", or at
// "errorOutput" when the command fails (a failure never stops the graph).
#pragma once

#include "ui/scripting/graph/script_unit.h"

namespace qylvane {

class SendRequestToServerNode : public ScriptUnit {
 public:
  // Makes the type known to graph files as "SendRequestToServerNode".
  static void Register();

  void Definition() override;

  ControlInput* input = nullptr;
  ControlOutput* successOutput = nullptr;
  ControlOutput* errorOutput = nullptr;
  ValueInput* pathInput = nullptr;
  ValueInput* jsonInput = nullptr;
  ValueInput* blockOperationsDuringRequestInput = nullptr;
  ValueOutput* resultOutput = nullptr;

 private:
  class Request;
};

}  // namespace qylvane
