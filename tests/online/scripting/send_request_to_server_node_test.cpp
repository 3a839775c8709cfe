/*
 * Runs script graphs holding a node that sends a command to the game server, then checks which of
 * its two outputs the graph takes. A recording sender is put into SDKGameServices, a graph is
 * given to a ScriptMachine, and the world is stepped until the command is captured. The test then
 * calls one of the kept callbacks and steps again, so that the graph can go on from the answer.
 * The result is read from application variables, which the Lua nodes behind the outputs set. The
 * sender has to be installed before the step in which the request node runs.
 */
#include "online/scripting/send_request_to_server_node.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"
#include "online/sdk/sdk_game_services.h"
#include "ui/scripting/graph/application_variables.h"
#include "ui/scripting/graph/script_graph_assets.h"
#include "ui/scripting/graph/script_graph_file.h"
#include "ui/scripting/graph/script_machine.h"
#include "ui/scripting/units/lua_script_node.h"

namespace {

using qylvane::ApplicationVariables;
using qylvane::LuaValue;
using qylvane::ScriptGraphFile;
using qylvane::ScriptMachine;
using qylvane::SDKGameServices;
using qylvane::SendRequestToServerNode;

// Stands in for the request layer: keeps each command and answers it when the test says.
struct ScriptedSender {
  // One captured command. Since both callbacks are kept, a test can pick the outcome and the frame
  // of the answer, or leave the command unanswered.
  struct Sent {
    std::string path, json;
    bool block = false;
    std::function<void(const std::string&)> ok;
    SDKGameServices::RequestError error;
  };
  std::vector<Sent> sent;

  void Install() {
    // The hook keeps a pointer to this sender, so the sender must stay where it is for as long as
    // a graph can still send.
    SDKGameServices::Current().sendRequestToServer = [this](const std::string& path, const std::string& json,
                                                            std::function<void(const std::string&)> ok,
                                                            SDKGameServices::RequestError error, bool block) {
      sent.push_back({path, json, block, std::move(ok), std::move(error)});
    };
  }
};

ScriptMachine& RunGraph(engine::testing::TestWorld& world, const std::string& json,
                        const qylvane::ScriptGraphContext& context = {}) {
  // Registered before the read, because the JSON names the node by its type.
  SendRequestToServerNode::Register();
  auto graph = ScriptGraphFile::Read(json, context);
  EXPECT_TRUE(graph.ok()) << graph.error();
  auto& machine = world.Create("graph").AddComponent<ScriptMachine>();
  // A failed read is only a non-fatal failure, so the machine gets an empty graph here instead of
  // a dereferenced error.
  machine.SetGraph(graph.ok() ? std::move(*graph) : std::make_unique<qylvane::ScriptGraph>());
  return machine;
}

// A variable that no script has set reads as nil, which the tests take as proof that an output did
// not run.
LuaValue AppVar(const char* name) { return ApplicationVariables::Current().declarations.Get(name); }

// A request whose two outcomes each record what reached them in the application variables.
constexpr const char* kRequestGraph = R"graph({"units": [
    {"id": "start", "type": "Start"},
    {"id": "request", "type": "SendRequestToServerNode", "defaults": {"pathInput": "get_mails"}},
    {"id": "ok", "type": "LuaScriptNode", "argumentCount": 1, "script": "vsvar:SetAppVar('ok', a)"},
    {"id": "failed", "type": "LuaScriptNode", "argumentCount": 1, "script": "vsvar:SetAppVar('failed', a or 'nothing')"}],
  "controls": [{"from": ["start", "trigger"], "to": ["request", "input"]},
               {"from": ["request", "successOutput"], "to": ["ok", "input"]},
               {"from": ["request", "errorOutput"], "to": ["failed", "input"]}],
  "values": [{"from": ["request", "resultOutput"], "to": ["ok", "a"]},
             {"from": ["request", "resultOutput"], "to": ["failed", "a"]}]})graph";

TEST(SendRequestToServerNode, WaitsForTheAnswerAndTakesTheSuccessOutputWithTheWholeReply) {
  engine::testing::TestWorld world;
  ScriptedSender sender;
  sender.Install();
  RunGraph(world, kRequestGraph);
  world.Step();
  ASSERT_EQ(sender.sent.size(), 1u);
  EXPECT_EQ(sender.sent[0].path, "get_mails");
  // The graph gives the node a path and no data, so the body is an empty JSON object.
  EXPECT_EQ(sender.sent[0].json, "{}");
  // Nothing in the graph sets the blocking flag, so this is the node's default.
  EXPECT_TRUE(sender.sent[0].block);
  // Frames without an answer must not move the graph on.
  world.StepFrames(3);
  EXPECT_TRUE(AppVar("ok").IsNil());

  const std::string reply = R"({"code":0,"message":"","data":{"syncId":"7","mails":[]}})";
  // Code, message and data all have to arrive at the Lua node as the same text, not just the data
  // part.
  sender.sent[0].ok(reply);
  world.Step();
  EXPECT_EQ(AppVar("ok"), LuaValue(reply));
  EXPECT_TRUE(AppVar("failed").IsNil());
}

TEST(SendRequestToServerNode, TakesTheErrorOutputOnAFailureOrWithoutARequestLayer) {
  // In the second pass no hook is installed, so the node has to fail by itself in the first step
  // and no answer is given. That pass relies on the first sender's hook being gone, hence a new
  // world for each pass.
  for (bool installed : {true, false}) {
    engine::testing::TestWorld world;
    ScriptedSender sender;
    if (installed) sender.Install();
    RunGraph(world, kRequestGraph);
    world.Step();
    if (installed) {
      ASSERT_EQ(sender.sent.size(), 1u);
      sender.sent[0].error(-1, "timeout");
      world.Step();
    }
    // The Lua node stores "a or 'nothing'", so this text shows both that the error output ran and
    // that the result it received was nil. Storing the bare nil would look the same as a node that
    // never ran.
    EXPECT_EQ(AppVar("failed"), LuaValue("nothing")) << installed;
    EXPECT_TRUE(AppVar("ok").IsNil());
    EXPECT_FALSE(world.log().ContainsSubstring("Script graph")) << "a failure is no error of the graph";
  }
}

TEST(SendRequestToServerNode, AnAnswerAfterTheGraphIsGoneTouchesNothing) {
  engine::testing::TestWorld world;
  ScriptedSender sender;
  sender.Install();
  ScriptMachine& machine = RunGraph(world, kRequestGraph);
  world.Step();
  ASSERT_EQ(sender.sent.size(), 1u);
  // The step after Destroy lets the removal finish before the answer comes. The kept callback
  // outlives the machine, so calling it must not reach the graph that is gone.
  engine::World::Current().Destroy(machine.gameObject());
  world.Step();
  sender.sent[0].ok("{}");
  world.Step();
  EXPECT_TRUE(AppVar("ok").IsNil());
}

// The demo pack's graph and script, as the build wrote them into the pack: the number of stars of a
// special event, asked of the server.
ScriptMachine& RunDemoGraph(engine::testing::TestWorld& world) {
  SendRequestToServerNode::Register();
  // The pack is read from the build directory, so the build must have written it before this test
  // runs.
  auto pack = engine::CatalogueProvider::Open(std::filesystem::path(QV_BINARY_DIR) / "content" / "pack");
  EXPECT_TRUE(pack.ok()) << pack.error();
  if (pack.ok()) engine::Runtime::Current().Get<engine::AssetSystem>().SetProvider(std::move(pack).value());
  // The outer optional tells "no callback yet" from the inner result, which tells a loaded graph
  // from a failed load.
  std::optional<engine::Result<std::unique_ptr<qylvane::ScriptGraph>>> loaded;
  qylvane::ScriptGraphAssets::Load("event_stars", [&](auto graph) { loaded.emplace(std::move(graph)); });
  // The load answers through a callback, so the world is stepped until it has come or the limit is
  // reached.
  EXPECT_TRUE(world.StepUntil([&] { return loaded.has_value(); }, 20));
  auto& machine = world.Create("graph").AddComponent<ScriptMachine>();
  if (loaded && loaded->ok()) {
    // The first star opens the optional and the second the result, which leaves the graph pointer
    // to move.
    machine.SetGraph(std::move(**loaded));
  } else {
    ADD_FAILURE() << (loaded ? loaded->error() : "the demo graph did not load");
  }
  return machine;
}

TEST(SendRequestToServerNode, TheDemoGraphAsksForAnEventsStarsAndShowsThem) {
  struct Case {
    const char* name;
    std::function<void(ScriptedSender::Sent&)> answer;
    const char* shown;
  };
  // The second case arrives through the success callback, as the request itself worked, yet its
  // code 3 has to end in the same text as a lost connection. Only code 0 shows numbers: allStar 5
  // and maxStar 12 become "5/12".
  for (const Case& c : {
           Case{"answered",
                [](ScriptedSender::Sent& s) { s.ok(R"({"code":0,"message":"","data":{"allStar":5,"maxStar":12}})"); },
                "5/12"},
           Case{"refused by the server", [](ScriptedSender::Sent& s) { s.ok(R"({"code":3,"message":"closed"})"); },
                "unavailable"},
           Case{"not reached", [](ScriptedSender::Sent& s) { s.error(-1, "timeout"); }, "unavailable"},
       }) {
    engine::testing::TestWorld world;
    ScriptedSender sender;
    sender.Install();
    RunDemoGraph(world);
    world.Step();
    // The first step runs the graph up to the script's wait, and the second one sends.
    EXPECT_TRUE(sender.sent.empty()) << "the script waits one frame before the request";
    world.Step();
    ASSERT_EQ(sender.sent.size(), 1u) << c.name;
    EXPECT_EQ(sender.sent[0].path, "event");
    // Compared as text, so the order of the keys counts as well as their values.
    EXPECT_EQ(sender.sent[0].json, R"({"id":"lantern","onlyCheck":true,"newStar":0})");
    // Unlike the graph above, this one turns blocking off.
    EXPECT_FALSE(sender.sent[0].block);
    c.answer(sender.sent[0]);
    world.Step();
    EXPECT_EQ(AppVar("eventStars"), LuaValue(c.shown)) << c.name;
    EXPECT_FALSE(world.log().ContainsSubstring("Script graph")) << c.name;
  }
}

}  // namespace
