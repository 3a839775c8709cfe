// The main menu's scene "MainMenu" on the 1080 x 1920 reference screen, built with the screen kit: the
// page carousel (pooled page buttons, one screen width apart, across the middle), the banner band under
// the player bar, the page indicator and the turn-page buttons below the pages, the player bar across
// the top and the mailbox with its button in the bottom right corner (each on a canvas of its own),
// and, on roots of their own that are kept across scene loads, the top bar and the three-layer
// background particles behind everything. The pages are scene data: start (the disc selection), collections, challenge
// and one still to come. Register() adds the pools, the templates, the scene and the empty "FakeMainMenu" that
// returning screens switch to.
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class MainMenuTemplate {
 public:
  static constexpr const char* kButtonTemplate = "MainPageButton";
  static constexpr const char* kTopBarRoot = "TopBar";
  static constexpr const char* kParticlesRoot = "BackgroundParticle";

  static void Register();
  static void Build(engine::GameObject& root);
  // The pooled page button view.
  static void BuildPageButton(engine::GameObject& root);
};

}  // namespace qylvane
