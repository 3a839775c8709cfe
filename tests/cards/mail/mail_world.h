// A booted game world for the mailbox's tests: the game's boot (popups, templates), the demo pack's
// catalogue and English table, a signed-in player, the bottom bar and the mail panel made from its
// template, answering its commands by hand (or through the game server when `server` is set).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cards/mail/mail_control.h"
#include "cards/mail/mail_template.h"
#include "core/app/game_manager.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "core/text/multi_language_service.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/core/templates.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "frontend/boot/game_boot.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "tests/cards/mail/fake_mail_commands.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::testing {

inline constexpr const char* kMailDemoPack = QV_BINARY_DIR "/content/pack";

class MailWorld {
 public:
  struct Options {
    // The game's server commands instead of the hand-answered ones.
    bool serverCommands = false;
  };
  explicit MailWorld(Options options) {
    GameBoot::Options boot;
    boot.online = false;
    boot.startUpSteps = false;
    appRoot = &GameBoot::Boot(boot);
    MailTemplate::Register();
    auto opened = engine::CatalogueProvider::Open(kMailDemoPack);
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
    std::ifstream file(std::string(kMailDemoPack) + "/locales/local.en.txt", std::ios::binary);
    MultiLanguageService::LoadText(
        std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
    world.wallClock().Set(std::chrono::sys_days(std::chrono::year(2026) / 12 / 27) + std::chrono::hours(9));
    if (options.serverCommands) {
      commands = nullptr;
    } else {
      user->_id = "u-1";
      PaymentService::Init(user);
      SessionHooks::Current().user = [this] { return user.get(); };
    }
    world.Create("BottomBar").AddComponent<BottomBar>();
    world.Step();
  }
  MailWorld() : MailWorld(Options{}) {}

  // Makes the panel (with the hand-answered commands unless the world uses the server's) and steps
  // until it has started.
  MailControl& MakePanel() {
    engine::GameObject* root = engine::Templates::Current().Instantiate(MailTemplate::kKey);
    EXPECT_TRUE(root);
    MailControl* panel = root->GetComponent<MailControl>();
    if (commands) {
      MailBox::Environment environment;
      environment.user = [] { return SessionHooks::Current().User(); };
      environment.now = [this] { return world.wallClock().LocalNow(); };
      environment.utcOffset = [this] { return world.wallClock().UtcOffset(); };
      panel->SetBox(MailBox::Create(commands, environment));
    }
    EXPECT_TRUE(world.StepUntil([panel] { return panel->started(); }));
    return *panel;
  }

  bool Tap(const std::string& path) {
    const bool tapped = ui.Tap(std::string(MailTemplate::kKey) + "/" + path);
    world.Step();
    return tapped;
  }
  static bool Shown(const std::string& path) {
    engine::GameObject* object = engine::testing::WidgetDriver::Find(std::string(MailTemplate::kKey) + "/" + path);
    return object && object->activeInHierarchy();
  }
  static std::string TextAt(const std::string& path) {
    engine::GameObject* object = engine::testing::WidgetDriver::Find(std::string(MailTemplate::kKey) + "/" + path);
    engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string();
  }

  static MailInfo Mail(std::string id, std::string title, std::string received, std::vector<AttachmentInfo> items = {},
                       bool read = false) {
    MailInfo mail;
    mail.mailId = std::move(id);
    mail.title = std::move(title);
    mail.content = "Thank you for playing. Here is something for the road.";
    mail.receivedTime = std::move(received);
    mail.expiredTime = "2027-01-03 09:00:00";
    mail.attachments = std::move(items);
    mail.read = read;
    return mail;
  }

  engine::testing::TestWorld world;
  engine::GameObject* appRoot = nullptr;
  std::shared_ptr<User> user = std::make_shared<User>();
  std::shared_ptr<FakeMailCommands> commands = std::make_shared<FakeMailCommands>();
  engine::testing::WidgetDriver ui{world};
};

}  // namespace qylvane::testing
