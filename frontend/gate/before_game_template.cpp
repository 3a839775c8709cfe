/*
 * Builds the gate's scene in code and registers it under GetServerConfig::kSceneName, which also
 * names its root object. Build hands the gate the status label's text and the control it works
 * with.
 */
#include "frontend/gate/before_game_template.h"

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "frontend/gate/get_server_config.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

void BeforeGameTemplate::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  auto& gate = root.Add<GetServerConfig>();
  gate.handlesBack = false;
  root.Image("Background", kit::Fill(), theme.colours.field);
  root.Label("Title", kit::Centre({0, 160}, {900, 200}), theme.Title().Size(120).OneLine(), "Qylvane");
  root.Label("Status", kit::Centre({0, -80}, {900, 90}), theme.Body(), "Connecting").Bind(gate.statusText);
  kit::Node control = root.Child("BeforeGameControl");
  auto& before = control.Add<BeforeGameControl>();
  // Switched off before the gate receives the pointer, so the control starts out disabled.
  before.SetEnabled(false);
  gate.beforeGameControl = &before;
}

void BeforeGameTemplate::Register() {
  // The world is looked up when the loader runs the function, not at registration, so the root
  // lands in the world current at that moment.
  engine::SceneLoader::Current().Register(GetServerConfig::kSceneName,
                                          [] { Build(engine::World::Current().Create(GetServerConfig::kSceneName)); });
}

}  // namespace qylvane
