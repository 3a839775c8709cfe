// The request unit in a graph against the running local game server, through the real transport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/json_document.h"
#include "online/scripting/send_request_to_server_node.h"
#include "online/server/qylvane_server.h"
#include "tests/online/server/live_server.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/scripting/graph/application_variables.h"
#include "ui/scripting/graph/script_graph_file.h"
#include "ui/scripting/graph/script_machine.h"

namespace qylvane::testing {
namespace {

// Nil until a script of the graph has set the variable, which is how the tests tell which output
// was taken.
LuaValue AppVar(const char* name) { return ApplicationVariables::Current().declarations.Get(name); }

// Sends the command `path` and records in the application variables what reached each outcome.
std::string RequestGraph(const std::string& path) {
  // The start unit triggers the request, whose success and error outputs each lead to a script of
  // their own. Both scripts receive the request's result as their argument a. The failure script
  // writes 'nothing' in place of a nil result, because a nil would leave no trace and the wait in
  // RunRequest would not end.
  engine::JsonDocument file = {
      {"units",
       {{{"id", "start"}, {"type", "Start"}},
        {{"id", "request"}, {"type", "SendRequestToServerNode"}, {"defaults", {{"pathInput", path}}}},
        {{"id", "ok"}, {"type", "LuaScriptNode"}, {"argumentCount", 1}, {"script", "vsvar:SetAppVar('ok', a)"}},
        {{"id", "failed"},
         {"type", "LuaScriptNode"},
         {"argumentCount", 1},
         {"script", "vsvar:SetAppVar('failed', a or 'nothing')"}}}},
      {"controls",
       {{{"from", {"start", "trigger"}}, {"to", {"request", "input"}}},
        {{"from", {"request", "successOutput"}}, {"to", {"ok", "input"}}},
        {{"from", {"request", "errorOutput"}}, {"to", {"failed", "input"}}}}},
      {"values",
       {{{"from", {"request", "resultOutput"}}, {"to", {"ok", "a"}}},
        {{"from", {"request", "resultOutput"}}, {"to", {"failed", "a"}}}}}};
  return file.dump();
}

class SendRequestToServerNodeLive : public LiveServerTest {
 protected:
  void RunRequest(const std::string& path) {
    QylvaneServer::InstallAsSDKTransport();
    // The node type is registered before the graph that names it is read.
    SendRequestToServerNode::Register();
    auto graph = ScriptGraphFile::Read(RequestGraph(path), {});
    ASSERT_TRUE(graph.ok()) << graph.error();
    world.Create("graph").AddComponent<ScriptMachine>().SetGraph(std::move(*graph));
    // Either output ends the wait, so both variables have to be nil when the request starts.
    Await([] { return !AppVar("ok").IsNil() || !AppVar("failed").IsNil(); }, path.c_str());
  }
};

TEST_F(SendRequestToServerNodeLive, TheWholeEnvelopeReachesTheSuccessOutput) {
  RunRequest("fetch_user_info");
  ASSERT_TRUE(AppVar("ok").IsString()) << AppVar("ok").Describe();
  EXPECT_TRUE(AppVar("failed").IsNil());
  // The result is the reply as JSON text, with the code beside the data, so it is parsed here
  // before its fields are compared.
  auto envelope = engine::ParseJsonDocument(AppVar("ok").AsString());
  ASSERT_TRUE(envelope.ok()) << envelope.error();
  EXPECT_EQ((*envelope)["code"], 0);
  EXPECT_EQ((*envelope)["data"]["_id"], account.id);
  EXPECT_EQ((*envelope)["data"]["username"], account.username);
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(world.log().ContainsSubstring("Script graph"));
}

TEST_F(SendRequestToServerNodeLive, AFailedCommandTakesTheErrorOutputAndLeavesTheResultAlone) {
  struct Case {
    const char* name;
    const char* path;
    bool stopServer;
  };
  // The case that stops the server comes last, since nothing starts it again within the test.
  for (const Case& c :
       {Case{"refused by the server", "no_such_command", false}, Case{"server not reached", "fetch_user_info", true}}) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left: its 'failed' value would end the next wait at once,
    // before the new request had an outcome.
    ApplicationVariables::Current().declarations = {};
    if (c.stopServer) server.Stop();
    RunRequest(c.path);
    // The script's fallback value shows that the result was still nil when the error output fired.
    EXPECT_EQ(AppVar("failed"), LuaValue("nothing"));
    // Only a running server can have received the command. The path it saw shows that the refusal
    // came from the server and that the node's path is sent under /game/.
    if (!c.stopServer) {
      EXPECT_EQ(server.LastRequest().path, std::string("/game/") + c.path);
    }
    EXPECT_TRUE(AppVar("ok").IsNil());
    EXPECT_FALSE(TouchBlocker::Blocked());
    EXPECT_FALSE(world.log().ContainsSubstring("Script graph")) << "a failed command is no error of the graph";
  }
}

}  // namespace
}  // namespace qylvane::testing
