/*
 * Loads a graph's text, then the scripts it names, and hands the finished graph or the first error
 * to a callback. Load fetches the text, LoadScripts reads it once to collect the script names and
 * starts their loads, and the last completion calls Finish, which reads the text again with the
 * real scripts. One shared GraphLoad carries the state through these steps.
 */
#include "ui/scripting/graph/script_graph_assets.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/assets/asset_system.h"
#include "engine/assets/text_asset.h"
#include "engine/core/runtime.h"
#include "ui/scripting/graph/script_graph_file.h"

namespace qylvane {
namespace {

// One graph load in flight; the completions hold it until the last of them has answered.
struct GraphLoad {
  std::string key;
  std::string graphText;
  ScriptGraphAssets::Done done;
  // Entries stay null until their script loads; Finish reads them only when firstError is empty,
  // so a null never reaches the graph.
  std::map<std::string, std::shared_ptr<const LuaAsset>> scripts;
  std::vector<engine::AssetHandle<engine::TextAsset>> handles;
  size_t pending = 0;
  std::string firstError;

  void Finish() {
    // graphText and the scripts hold their own copies of the bytes, so the handles can go before
    // the graph is read.
    for (auto& handle : handles) handle.Release();
    handles.clear();
    if (!firstError.empty()) {
      done(engine::Error(firstError));
      return;
    }
    ScriptGraphContext context;
    context.luaAsset = [this](std::string_view name) -> engine::Result<std::shared_ptr<const LuaAsset>> {
      auto it = scripts.find(std::string(name));
      if (it == scripts.end()) return engine::Error("not loaded");
      return it->second;
    };
    auto graph = ScriptGraphFile::Read(graphText, context);
    if (!graph) {
      done(engine::Error("the graph '" + std::string(ScriptGraphAssets::kGraphPrefix) + key + "': " + graph.error()));
      return;
    }
    done(std::move(graph));
  }
};

engine::AssetProvider& Provider() { return engine::Runtime::Current().Get<engine::AssetSystem>().provider(); }

void LoadScripts(const std::shared_ptr<GraphLoad>& load) {
  // The graph's units name their scripts; a first read with stand-in scripts finds which, so that the
  // file's format is known to the reader alone.
  std::vector<std::string> names;
  ScriptGraphContext finder;
  finder.luaAsset = [&names](std::string_view name) -> engine::Result<std::shared_ptr<const LuaAsset>> {
    names.emplace_back(name);
    return std::make_shared<const LuaAsset>(LuaAsset{std::string(name), ""});
  };
  if (auto found = ScriptGraphFile::Read(load->graphText, finder); !found) {
    load->firstError = "the graph '" + std::string(ScriptGraphAssets::kGraphPrefix) + load->key + "': " + found.error();
    load->Finish();
    return;
  }
  // The map drops repeats: names a, b, a give two loads.
  for (const std::string& name : names) load->scripts.emplace(name, nullptr);
  if (load->scripts.empty()) {
    load->Finish();
    return;
  }
  // The full count is set before the first load starts, so a completion that runs at once cannot
  // bring it to zero while others are still to be started.
  load->pending = load->scripts.size();
  for (const auto& [name, unused] : load->scripts) {
    const std::string assetKey = ScriptGraphAssets::kScriptPrefix + name;
    auto handle = Provider().LoadAsset<engine::TextAsset>(assetKey);
    load->handles.push_back(handle);
    handle.Completed([load, name = name, assetKey](const engine::AssetHandle<engine::TextAsset>& loaded) {
      if (auto text = loaded.Result()) {
        load->scripts[name] = std::make_shared<const LuaAsset>(LuaAsset{name, text->bytes});
      } else if (load->firstError.empty()) {
        load->firstError = "the script '" + assetKey + "' did not load: " + loaded.Error();
      }
      // A failed script counts down too, so Finish still runs and reports the error once the
      // others have answered.
      if (--load->pending == 0) load->Finish();
    });
  }
}

}  // namespace

void ScriptGraphAssets::Load(const std::string& key, Done done) {
  auto load = std::make_shared<GraphLoad>();
  load->key = key;
  load->done = std::move(done);
  const std::string assetKey = kGraphPrefix + key;
  auto handle = Provider().LoadAsset<engine::TextAsset>(assetKey);
  load->handles.push_back(handle);
  handle.Completed([load, assetKey](const engine::AssetHandle<engine::TextAsset>& loaded) {
    auto text = loaded.Result();
    if (!text) {
      load->firstError = "the graph '" + assetKey + "' did not load: " + loaded.Error();
      load->Finish();
      return;
    }
    load->graphText = text->bytes;
    loaded.Release();
    // Emptied so that Finish does not release the graph text's handle a second time.
    load->handles.clear();
    LoadScripts(load);
  });
}

}  // namespace qylvane
