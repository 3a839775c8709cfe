// A booted game world for the card screens' tests: the game's boot (app root, popups, templates), the
// demo pack with its catalogue loaded (card layouts, static cards, colours) and its template entries
// served, the English table, a player with a card and owned cards, the bottom bar, and a widget driver
// that taps by path. Online parts are left to the tests that talk to the local server.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cards/bar/player_bar_control.h"
#include "cards/card/card_templates.h"
#include "cards/card/qylcard_upload.h"
#include "core/app/game_manager.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/backend/sdl/sdl_image_decoder.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "frontend/boot/game_boot.h"
#include "online/session/session_hooks.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::testing {

inline constexpr const char* kCardsPack = QV_BINARY_DIR "/content/pack";

class CardsWorld {
 public:
  struct Options {
    bool online = false;
    std::optional<GameServerSettings> server;
  };

  explicit CardsWorld(Options options) {
    GameBoot::Options boot;
    boot.online = options.online;
    boot.server = options.server;
    boot.startUpSteps = false;
    appRoot = &GameBoot::Boot(boot);
    engine::InstallSdlImageDecoder();
    auto opened = engine::CatalogueProvider::Open(kCardsPack);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
    if (opened.ok()) {
      (*opened)->RegisterLoader("template", &CardTemplates::LoadTemplateAsset);
      world.runtime().Get<engine::AssetSystem>().SetProvider(
          std::shared_ptr<engine::AssetProvider>(std::move(opened).value()));
    }
    auto& levels = appRoot->AddComponent<LevelControl>();
    GameManager::Instance()->levelControl = &levels;
    auto& manager = appRoot->AddComponent<AssetManager>();
    manager.levelControl = &levels;
    GameManager::Instance()->assetManager = &manager;
    bool loaded = false;
    manager.StartRoutine(manager.LoadAssetList([&] { loaded = true; }), AssetManager::kRoutineName);
    EXPECT_TRUE(world.StepUntil([&] { return loaded; }, 600)) << "the demo catalogue";

    user->_id = "u-1";
    user->username = "Mara#2041";
    user->qylcard.avatarId = "illustration.lumen";
    user->qylcard.avatarPos = {0.5f, 0.4f, 1.4f};
    user->qylcard.bioId1 = "bio.bright.1";
    user->qylcard.bioId2 = "bio.lights.2";
    user->qylcard.backgroundId = "illustration.tidewalk";
    user->qylcard.layoutId = "layout.aurora";
    SessionHooks::Current().user = [this] { return user.get(); };
    QylcardUpload::Current().user = [this] { return user; };
    world.Create("BottomBar").AddComponent<BottomBar>();
    LoadLocaleTable();
    world.Step();
  }
  CardsWorld() : CardsWorld(Options{}) {}

  static void LoadLocaleTable() {
    std::ifstream file(std::string(kCardsPack) + "/locales/local.en.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << "the pack's English table";
    MultiLanguageService::LoadText(text);
  }

  // An exchanged card.
  static OwnQylcardInfo Exchanged(int32_t serial, std::string name, std::string time, std::string layout) {
    OwnQylcardInfo card;
    card.cardSerial = serial;
    card.userId = "p" + std::to_string(serial);
    card.userName = std::move(name);
    card.exchangeTime = std::move(time);
    card.qylcard.avatarId = "illustration.emberline";
    card.qylcard.avatarPos = {0.5f, 0.5f, 1.2f};
    card.qylcard.bioId1 = "bio.steady.1";
    card.qylcard.bioId2 = "bio.sparks.2";
    card.qylcard.backgroundId = "illustration.fl02";
    card.qylcard.layoutId = std::move(layout);
    return card;
  }

  // Four exchanged cards over three months (the newest serial 12 above the read mark 10) and one
  // owned static card of the festival set.
  void GiveOwnedCards() {
    OwnQylcards& owned = user->ownQylcards;
    owned.qylcards = {Exchanged(12, "Ivo#1", "2026-03-14 10:00:00", "layout.tide"),
                      Exchanged(11, "Lena#2", "2026-03-02 10:00:00", "layout.dusk"),
                      Exchanged(10, "Oskar#3", "2026-01-20 10:00:00", "layout.ember"),
                      Exchanged(9, "Pia#4", "2025-12-24 10:00:00", "layout.aurora")};
    OwnStaticQylcardInfo lantern;
    lantern.cardId = "static.festival.2";
    lantern.exchangeTime = "2026-03-20T01:00:00.000Z";
    owned.staticQylcards = {lantern};
    owned.readed = 10;
  }

  // The first card show's exchange tutorial already seen on this device (the exchange's tests show it).
  static void TutorialSeen() { SaveManagement::Current().SaveBool(PlayerBarControl::kExchangeCardPopupShown, true); }

  bool Tap(const std::string& path) {
    const bool tapped = ui.Tap(path);
    world.Step();
    return tapped;
  }
  static engine::GameObject* Find(const std::string& path) { return engine::testing::WidgetDriver::Find(path); }
  static int TouchCount() { return TouchBlocker::normalLock().count(); }
  static int BackCount() { return BottomBar::BackLock().count(); }

  engine::testing::TestWorld world;
  engine::GameObject* appRoot = nullptr;
  std::shared_ptr<User> user = std::make_shared<User>();
  engine::testing::WidgetDriver ui{world};
};

}  // namespace qylvane::testing
