/*
 * Boots the game in a test world and gives up at the first step that fails. The boot comes first,
 * since its root object carries the level model and the asset manager. The pack becomes the asset
 * provider before the manager's load routine starts, and the player and bottom bar follow a
 * finished load.
 */
#include "bench/demo_pack_game.h"

#include <utility>

#include "core/app/game_manager.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/core/runtime.h"
#include "frontend/boot/game_boot.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::bench {

bool BootOnDemoPack(engine::testing::TestWorld& world, const std::string& pack, std::shared_ptr<User> user) {
  GameBoot::Options boot;
  boot.online = false;
  boot.startUpSteps = false;
  engine::GameObject& appRoot = GameBoot::Boot(boot);
  auto opened = engine::CatalogueProvider::Open(pack);
  if (!opened.ok()) return false;
  world.runtime().Get<engine::AssetSystem>().SetProvider(
      std::shared_ptr<engine::AssetProvider>(std::move(opened).value()));
  auto& levels = appRoot.AddComponent<LevelControl>();
  GameManager::Instance()->levelControl = &levels;
  auto& manager = appRoot.AddComponent<AssetManager>();
  manager.levelControl = &levels;
  bool loaded = false;
  manager.StartRoutine(manager.LoadAssetList([&] { loaded = true; }), AssetManager::kRoutineName);
  // The callback alone is not enough: a routine that calls back without setting loadAssetListOver
  // also fails, as does one still running after 600 steps.
  if (!world.StepUntil([&] { return loaded; }, 600) || !manager.loadAssetListOver) return false;
  PaymentService::Init(user);
  // The closure holds its own shared_ptr, so the raw pointer stays valid while the hook is
  // installed.
  SessionHooks::Current().user = [user] { return user.get(); };
  world.Create("BottomBar").AddComponent<BottomBar>();
  return true;
}

}  // namespace qylvane::bench
