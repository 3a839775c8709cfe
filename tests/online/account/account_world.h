// A test world for the account window: the controller built from its template, a token store in
// memory, and helpers that type into the pages, press their buttons and wait for the window's state
// while the requests go to a real server on loopback.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/testing/test_world.h"
#include "online/account/access_token_store.h"
#include "online/account/kl_sdk_control.h"
#include "online/account/multi_language.h"
#include "online/sdk/process_launcher.h"
#include "online/sdk/system_browser.h"
#include "tests/support/frame_pump.h"

namespace qylvane::account::testing {

// Records the links the window opens instead of starting a browser.
struct RecordingLauncher : ProcessLauncher {
  std::vector<std::string> opened;
  engine::Result<void> Launch(const std::vector<std::string>& argv) override {
    opened.push_back(argv.back());
    return {};
  }
};

struct AccountWorld {
  engine::testing::TestWorld world;
  std::shared_ptr<RecordingLauncher> browser = std::make_shared<RecordingLauncher>();
  MemoryAccessTokenStore* tokens = nullptr;
  KlSdkControl* kl = nullptr;
  // What the running login's callbacks got: the account record, or "null" for a cancelled login.
  std::optional<std::string> loggedIn;
  int loggedOut = 0;

  explicit AccountWorld(const std::string& serverUrl, const std::filesystem::path& preferences = {}) {
    SystemBrowser::Current().SetLauncher(browser);
    if (!preferences.empty()) world.runtime().Get<engine::Preferences>().SetPath(preferences);
    auto store = std::make_unique<MemoryAccessTokenStore>();
    tokens = store.get();
    AccessTokenStore::Install(std::move(store));
    kl = &KlSdkControl::CreateController(serverUrl);
    MultiLanguage::Instance()->useTestLanguage = true;
    MultiLanguage::Instance()->testLanguage = SystemLanguage::ChineseSimplified;
    world.Step();
  }

  engine::Preferences& Preferences() { return world.runtime().Get<engine::Preferences>(); }

  void StartLogin() {
    loggedIn.reset();
    kl->StartLogin([this](const UserInfo* user) { loggedIn = user ? user->ToJson() : std::string("null"); },
                   [this] { ++loggedOut; });
  }

  Panel& Page(int state) { return kl->panels.at(static_cast<size_t>(state)); }
  void Type(int state, size_t field, const std::string& text) { Page(state).inputFields.at(field)->SetText(text); }
  void Press(int state, size_t button) {
    engine::Button& b = *Page(state).buttons.at(button);
    ASSERT_TRUE(b.interactable()) << "button " << button << " of page " << state << " is disabled";
    b.onClick().Invoke();
  }
  std::string Label(int state, size_t text) { return Page(state).texts.at(text)->text(); }
  bool PopupShown() const { return kl->popup->gameObject().activeSelf(); }
  // The message box's text, then closes it.
  std::string TakePopup() {
    if (!PopupShown()) return "";
    kl->popup->gameObject().SetActive(false);
    return kl->popupText->text();
  }

  // Frames until the window shows the state (or a popup opens when `orPopup`).
  bool WaitForState(int state, bool orPopup = false) {
    return qylvane::testing::StepUntil(world, [&] { return kl->state() == state || (orPopup && PopupShown()); });
  }
  bool WaitFor(const std::function<bool()>& done) { return qylvane::testing::StepUntil(world, done); }
  // A frame after a press: the routines notice the press in their next step.
  void Frame() { world.Step(); }
};

// The codes the local server "mailed", from its codes file: the last one for the address and
// transaction, and how many it sent in all.
struct MailedCodes {
  std::filesystem::path file;

  std::string Last(const std::string& email, const std::string& transaction) const {
    std::ifstream in(file);
    std::string line, code;
    const std::string prefix = email + "\t" + transaction + "\t";
    while (std::getline(in, line))
      if (line.rfind(prefix, 0) == 0) code = line.substr(prefix.size());
    return code;
  }
  int Count() const {
    std::ifstream in(file);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) ++n;
    return n;
  }
};

}  // namespace qylvane::account::testing
