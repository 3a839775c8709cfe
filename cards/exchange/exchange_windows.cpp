/*
 * Builds the two exchange popups in code and runs the tutorial that follows the first card show.
 * Register puts both builders under the keys of ExchangeCardControl and has to come before a
 * window is wanted. Install hands the player bar a callback that starts Run, which creates the
 * tutorial window, waits for it to close, asks for the Bluetooth permissions and, on a refusal,
 * creates the permission window named by the bar. The waits in Run can outlast the window or the
 * bar, so flags are shared and both objects are held through Ref.
 */
#include "cards/exchange/exchange_windows.h"

#include <memory>
#include <optional>
#include <string>

#include "cards/exchange/bluetooth_scan.h"
#include "cards/exchange/exchange_card_control.h"
#include "core/assets/asset_store.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "ui/behaviours/template_asset.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/popups/popup_templates.h"
#include "ui/popups/window_control.h"

namespace qylvane {
namespace {

constexpr float kDescriptionHeight = 150;

// Both builders call this once AddFrame has been given the window. A text field that is still
// unset is skipped without an error.
void SetTexts(WindowControl& window, const char* titleKey, const char* title, const char* textKey, const char* text) {
  if (window.titleText) window.titleText->SetText(PopupTemplates::Label(titleKey, title));
  if (window.tipTextText) window.tipTextText->SetText(PopupTemplates::Label(textKey, text));
}

void BuildPermissionWindow(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  PopupTemplates::AddCanvas(root);
  auto& window = root.Add<WindowControl>();
  auto& help = root.Add<ExchangeCardTutorialWindowControl>();
  // Room for two description slots, 2 * 150 = 300 units, although three labels are built: the two
  // Bluetooth labels share the first slot.
  const float descriptions = 2 * kDescriptionHeight;
  kit::Node panel = PopupTemplates::AddFrame(root, window,
                                             // The descriptions stand below the title and the text, above the buttons.
                                             PopupTemplates::kTextTop + descriptions + PopupTemplates::kGap +
                                                 PopupTemplates::kButtonHeight + PopupTemplates::kButtonsBottom);
  SetTexts(window, "exchange.permissionTitle", "Nearby card exchange", "exchange.permissionText",
           "The exchange finds nearby players over Bluetooth.");
  const float top = PopupTemplates::kTextTop + PopupTemplates::kMinTextHeight;
  const kit::TextStyle body = theme.Body();
  panel
      .Label("BluetoothAndroid", kit::TopStretch({0, -top}, {-2 * PopupTemplates::kPad, kDescriptionHeight}), body,
             PopupTemplates::Label("exchange.bluetoothAndroid", "Allow Bluetooth and switch it on."))
      .Active(false)
      .Bind(help.bluetoothAndroidDescription);
  panel
      .Label("NearbyDevices",
             kit::TopStretch({0, -(top + kDescriptionHeight)}, {-2 * PopupTemplates::kPad, kDescriptionHeight}), body,
             PopupTemplates::Label("exchange.nearbyDevices", "Allow the nearby devices permission."))
      .Active(false)
      .Bind(help.nearbyDevicesDescription);
  // Stands at the same offset as BluetoothAndroid, so at most one of the two may be active or the
  // texts overlap.
  panel
      .Label("BluetoothOther", kit::TopStretch({0, -top}, {-2 * PopupTemplates::kPad, kDescriptionHeight}), body,
             PopupTemplates::Label("exchange.bluetoothOther", "Allow Bluetooth for the game in the settings."))
      .Active(false)
      .Bind(help.bluetoothIOSDescription);
  kit::Node row = PopupTemplates::ButtonRow(panel, "Buttons");
  // Closing by hand submits 1, while ReleaseLater submits 0 once the permission is there.
  PopupTemplates::AddButton(row, "Close", -195, 340, theme.Quiet(), PopupTemplates::Label("popup.cancel", "Close"))
      .OnClick(window, [](WindowControl& w) { w.Submit(1); });
  PopupTemplates::AddButton(row, "Settings", 195, 340, theme.Accent(),
                            PopupTemplates::Label("exchange.openSettings", "Settings"))
      .OnClick(help, &ExchangeCardTutorialWindowControl::OpenSettings);
}

void BuildBluetoothWindow(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  PopupTemplates::AddCanvas(root);
  auto& window = root.Add<WindowControl>();
  kit::Node panel = PopupTemplates::AddFrame(
      root, window, PopupTemplates::kGap + PopupTemplates::kButtonHeight + PopupTemplates::kButtonsBottom);
  SetTexts(window, "exchange.bluetoothTitle", "Bluetooth is off", "exchange.bluetoothText",
           "Switch Bluetooth on to exchange cards.");
  PopupTemplates::AddButton(PopupTemplates::ButtonRow(panel, "Buttons"), "Confirm", 0, 360, theme.Accent(),
                            PopupTemplates::Label("popup.confirm", "OK"))
      .OnClick(window, [](WindowControl& w) { w.Submit(1); });
}

}  // namespace

void ExchangeCardTutorialWindowControl::Start() {
  if (bluetoothAndroidDescription) bluetoothAndroidDescription->SetActive(true);
  if (nearbyDevicesDescription) nearbyDevicesDescription->SetActive(BluetoothScan::GetSystemVersion() > 30);
  if (bluetoothIOSDescription) bluetoothIOSDescription->SetActive(false);
}

// The input lock is taken before the settings open and moves into the routine, which keeps it for
// half a second, so a second press is held off meanwhile.
void ExchangeCardTutorialWindowControl::OpenSettings() {
  StartRoutine(ReleaseLater(kit::InputLock::Take()), "OpenSettings");
  BluetoothScan::OpenPermissionSetting();
}

engine::Routine ExchangeCardTutorialWindowControl::ReleaseLater(kit::InputLock lock) {
  co_await engine::WaitSeconds(0.5);
  lock.Release();
  // One check per press: without the permission the window stays open and Settings can be pressed
  // again.
  if (!BluetoothScan::IsPermissionGranted()) co_return;
  if (auto* window = gameObject().GetComponent<WindowControl>()) window->Submit(0);
}

void ExchangeWindowTemplates::Register() {
  engine::Templates::Current().Register(ExchangeCardControl::kPermissionWindow, BuildPermissionWindow);
  engine::Templates::Current().Register(ExchangeCardControl::kBluetoothWindow, BuildBluetoothWindow);
}

void ExchangeFirstShow::Install() {
  PlayerBarControl::SetFirstShowFollowUp([] {
    if (PlayerBarControl* bar = PlayerBarControl::controller())
      bar->StartRoutine(Run(engine::Ref<PlayerBarControl>(bar)), "ExchangeTutorial");
  });
}

engine::Routine ExchangeFirstShow::Run(engine::Ref<PlayerBarControl> bar) {
  std::shared_ptr<AssetStore::AssetRef<behaviours::TemplateAsset>> handle =
      AssetStore::Current().Get<behaviours::TemplateAsset>(kTutorialWindow);
  if (!handle->IsReadyOrFailed()) {
    engine::WaitUntil prepared = handle->WaitForPrepare();
    co_await prepared;
  }
  const std::shared_ptr<behaviours::TemplateAsset> asset = handle->Obj();
  // The asset only names a template; an unregistered key is treated like a failed load and ends in
  // the error below.
  engine::GameObject* made =
      asset && engine::Templates::Current().Has(asset->templateKey) ? engine::Instantiate(asset->templateKey) : nullptr;
  // Released on both paths and before the long wait, since only the template key was needed from
  // the asset.
  handle->Release();
  WindowControl* window = made ? made->GetComponent<WindowControl>() : nullptr;
  if (!window) {
    engine::Log::Error(std::string("The exchange tutorial `") + kTutorialWindow + "` did not load");
    if (made) engine::Destroy(made);
    co_return;
  }
  // The flag is shared by the callback and the wait, so it lives as long as either. The submitted
  // number is ignored: closing with 0 or with 1 leads on to the request.
  auto closed = std::make_shared<bool>(false);
  window->onComplete = [closed](int32_t) { *closed = true; };
  engine::Ref<engine::GameObject> alive = made;
  {
    // A window taken away without an answer counts as closed too.
    engine::WaitUntil closing([closed, alive] { return *closed || !alive; });
    co_await closing;
  }

  kit::InputLock lock = kit::InputLock::Take();
  // Empty means no answer yet, which a plain result couldn't tell from a denial. The callback
  // holds its own share, so an answer after the time limit still writes to live memory.
  auto answer = std::make_shared<std::optional<BluetoothScan::RequestPermissionResult>>();
  BluetoothScan::RequestPermission([answer](BluetoothScan::RequestPermissionResult result) { *answer = result; });
  const double giveUp = engine::Time::Current().unscaledTime() + ExchangeCardControl::kPermissionWaitSeconds;
  {
    engine::WaitUntil answered(
        [answer, giveUp] { return answer->has_value() || engine::Time::Current().unscaledTime() >= giveUp; });
    co_await answered;
  }
  // Input is given back before the refusal window is created, so that window can be used.
  lock.Release();
  if (!answer->has_value()) engine::Log::Error("The permission request never answered");
  // No answer in time counts as Denied, so the permission window follows a timeout too.
  if (answer->value_or(BluetoothScan::RequestPermissionResult::Denied) ==
      BluetoothScan::RequestPermissionResult::Granted)
    co_return;
  // The bar may have gone during the waits; the window name is then empty, which leads to the
  // error and no window.
  const std::string refused = bar ? bar->permissionNotGrantedWindow : std::string();
  if (refused.empty() || !engine::Instantiate(refused)) engine::Log::Error("No permission window `" + refused + "`");
}

}  // namespace qylvane
