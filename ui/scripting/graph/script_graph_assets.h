// ScriptGraphAssets: reads a graph kept in the content as the text asset "graph.<key>", together with
// the scripts its units name, kept as the text assets "lua.<key>", through the installed asset provider.
// The loads are asynchronous: `done` hears on the main thread, once every text has loaded, of the read
// graph, or of the error naming the first asset that failed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/result.h"
#include "ui/scripting/graph/script_graph.h"

namespace qylvane {

struct ScriptGraphAssets {
  static constexpr const char* kGraphPrefix = "graph.";
  static constexpr const char* kScriptPrefix = "lua.";

  using Done = std::function<void(engine::Result<std::unique_ptr<ScriptGraph>>)>;
  static void Load(const std::string& key, Done done);
};

}  // namespace qylvane
