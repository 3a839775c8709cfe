// Boots a test world as the game boots (GameBoot, offline) on the built demo pack: the pack's catalogue
// as the asset provider, the level model loaded from it, and its English locale table, so that screens
// show what a player reads. Header-only; it takes the including test program's QV_BINARY_DIR.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/app/game_manager.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "core/text/multi_language_service.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/testing/test_world.h"
#include "frontend/boot/game_boot.h"

namespace qylvane::testing {

inline constexpr const char* kBuiltDemoPack = QV_BINARY_DIR "/content/pack";

// The app root.
inline engine::GameObject* BootOnDemoPack(engine::testing::TestWorld& world) {
  GameBoot::Options boot;
  boot.online = false;
  boot.startUpSteps = false;
  engine::GameObject* appRoot = &GameBoot::Boot(boot);
  auto opened = engine::CatalogueProvider::Open(kBuiltDemoPack);
  EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
  if (opened.ok()) {
    world.runtime().Get<engine::AssetSystem>().SetProvider(
        std::shared_ptr<engine::AssetProvider>(std::move(opened).value()));
  }
  auto& levels = appRoot->AddComponent<LevelControl>();
  GameManager::Instance()->levelControl = &levels;
  auto& manager = appRoot->AddComponent<AssetManager>();
  manager.levelControl = &levels;
  bool loaded = false;
  manager.StartRoutine(manager.LoadAssetList([&] { loaded = true; }), AssetManager::kRoutineName);
  EXPECT_TRUE(world.StepUntil([&] { return loaded; }, 600)) << "the demo catalogue";
  std::ifstream file(std::string(kBuiltDemoPack) + "/locales/local.en.txt", std::ios::binary);
  const std::string table((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(table.empty()) << "the pack's English table";
  MultiLanguageService::LoadText(table);
  return appRoot;
}

}  // namespace qylvane::testing
