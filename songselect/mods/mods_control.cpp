/*
 * Runs the mods panel around one expand timer. Start loads the user's states, hands each button
 * its callbacks, lays the buttons out and shows the panel or waits for the purchase. Expand arms
 * the timer and plays the opening; Update and Collapse end it through CollapseNow, which lays the
 * buttons out again. The layout reads the buttons' State, so they must be initialised first.
 */
#include "songselect/mods/mods_control.h"

#include "core/app/game_manager.h"
#include "engine/core/runtime.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "ui/blocking/block_touch_service.h"
#include "ui/kit/bound.h"

namespace qylvane {

namespace {

// Adding and removing the listener must pass this same name.
constexpr const char* kShowListener = "ModsControl.ShowModeToggles";
// The collapsed panel's look: its fade with and without active mods, and its border scale.
constexpr float kFadeWithMods = 0.3f;
constexpr float kFadeWithout = 0.8f;
constexpr float kPixelsPerUnitMultiplier = 6.095238f;
constexpr double kCollapseBlockSeconds = 0.2;

struct ModsState {
  engine::Ref<ModsControl> instance;
};

ModsState& State() { return engine::Runtime::Current().Get<ModsState>(); }

}  // namespace

ModsControl* ModsControl::Instance() { return State().instance.Get(); }

void ModsControl::Start() {
  State().instance = this;
  const User* user = SessionHooks::Current().User();
  // Copied once, so that later stores go to the user whose mods were loaded.
  userId_ = user ? user->_id : std::string();
  const ModTable::States stored = ModTable::Load(userId_);
  modButtons_ = {mirrorModButton, noFailModButton, noBadModButton, borderModButton, hideModButton, demoModButton};
  for (size_t i = 0; i < ModTable::kCount; ++i) {
    ModButtonControl* button = modButtons_[i].Get();
    if (!button) continue;
    const ModTable::Row& row = ModTable::kRows[i];
    // Needs userId_ set: Init may call the store callback at once to switch a locked mod off.
    button->Init(row.product, stored[i], kit::Bound(*this, &ModsControl::Expand),
                 kit::Bound(*this, [mod = row.mod](ModsControl& self, int32_t state) {
                   ModTable::Store(mod, state, self.userId_);
                 }));
  }
  // Taken after the Init calls, because a locked mod may have lost its stored state there.
  const ModPanelRules::Arrangement slots = ArrangeButtons();
  for (size_t i = 0; i < ModTable::kCount; ++i)
    if (ModButtonControl* button = modButtons_[i].Get()) button->MoveToPos(slots.positions[i]);
  // With no active mod the template's own size, fade and title stay.
  if (slots.count > 0) {
    if (modTitle) modTitle->SetActive(false);
    if (panelImage) {
      panelImage->SetColor({1, 1, 1, kFadeWithMods});
      panelImage->SetPixelsPerUnitMultiplier(kPixelsPerUnitMultiplier);
    }
    ShowCollapsedSize(slots.count);
  }
  bool anyMod = PaymentService::OwnedProduct(ModTable::kPanelProduct);
  for (const ModTable::Row& row : ModTable::kRows) anyMod = anyMod || PaymentService::OwnedProduct(row.product);
  if (anyMod) {
    ShowModeToggles();
  } else {
    PaymentService::AddOnProductPurchasedListener(ModTable::kPanelProduct, this, kShowListener,
                                                  kit::Bound(*this, &ModsControl::ShowModeToggles));
  }
}

void ModsControl::OnDestroy() {
  PaymentService::RemoveOnProductPurchasedListener(ModTable::kPanelProduct, this, kShowListener);
}

bool ModsControl::Shown() const { return panelImage && panelImage->gameObject().activeSelf(); }

void ModsControl::ShowModeToggles() {
  if (panelImage) panelImage->gameObject().SetActive(true);
}

ModPanelRules::Arrangement ModsControl::ArrangeButtons() const {
  std::array<int, ModTable::kCount> states{};
  // A missing button counts as off but still gets a position.
  for (size_t i = 0; i < ModTable::kCount; ++i)
    if (const ModButtonControl* button = modButtons_[i].Get()) states[i] = button->State;
  return ModPanelRules::ArrangeButtons(states);
}

void ModsControl::ShowCollapsedSize(int count) {
  if (panelImage) panelImage->rectTransform()->SetSizeDelta(ModPanelRules::CollapsedSize(count));
}

// While the panel is open a call only refills the timer, without replaying animations or sound; a
// tap on the plate or a button's refresh keeps it open this way.
void ModsControl::Expand() {
  if (!timer_.Expand()) return;
  if (collapseAnim) collapseAnim->Stop();
  if (expandAnim) expandAnim->Play();
  for (const auto& button : modButtons_)
    if (button) button->Expand();
  if (sePlayer) sePlayer->Play();
}

void ModsControl::Update() {
  if (timer_.Tick(GameManager::DeltaTime())) CollapseNow();
}

// Does nothing when already collapsed, so an opening gets one collapse.
void ModsControl::Collapse() {
  if (timer_.Collapse()) CollapseNow();
}

void ModsControl::CollapseNow() {
  BlockTouchService::Block(kCollapseBlockSeconds);
  // Mods may have changed while open, so slots and tween targets are set before the collapse
  // plays. Two active mods give a 180 x 84 plate fading to 0.3.
  const ModPanelRules::Arrangement slots = ArrangeButtons();
  for (size_t i = 0; i < ModTable::kCount; ++i)
    if (ModButtonControl* button = modButtons_[i].Get()) button->Collapse(slots.positions[i]);
  if (modTitle) modTitle->SetActive(slots.count < 1);
  if (panelCollapseFade) panelCollapseFade->target = slots.count < 1 ? kFadeWithout : kFadeWithMods;
  if (collapseSizeAnim) collapseSizeAnim->target2 = ModPanelRules::CollapsedSize(slots.count);
  if (expandAnim) expandAnim->Stop();
  if (collapseAnim) collapseAnim->Play();
}

}  // namespace qylvane
