// A booted game world for the mailbox's tests: the game's boot (popups, templates), the demo pack's
// catalogue and English table, a signed-in player, the bottom bar and the mail panel made from its
// template, answering its commands by hand (or through the game server when `server` is set).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/mail/mail_button_control.h"
#include "cards/mail/mail_control.h"
#include "cards/mail/mail_template.h"
#include "engine/core/templates.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "tests/cards/mail/fake_mail_commands.h"
#include "tests/support/pack_world.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::testing {

class MailWorld {
 public:
  struct Options {
    // The game's server commands instead of the hand-answered ones.
    bool serverCommands = false;
  };
  explicit MailWorld(Options options) {
    appRoot = BootOnDemoPack(world);
    MailTemplate::Register();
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
    // The menu shows its mail button.
    MailButtonControl::SetButtonStatus(true);
    world.StepFor(0.3);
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
