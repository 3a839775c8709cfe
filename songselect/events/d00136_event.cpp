/*
 * Takes one song from locked to owned through a star count. StartEvent checks the prerequisite,
 * asks the server for the totals and builds the hidden page; Show puts the event's own click on
 * the song's tile. A click with too few stars opens the page as a progress display, while one with
 * enough asks the server in earnest and opens the page only after a settled reply. The page's
 * button then leads back to CheckLockIcon, which adds the level, restores the tile's click and
 * ends the event.
 */
#include "songselect/events/d00136_event.h"

#include <optional>
#include <vector>

#include "core/app/game_manager.h"
#include "core/assets/addressable_image_loader.h"
#include "core/catalogue/level_control.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "online/payment/payment_service.h"
#include "online/server/qylvane_server.h"
#include "songselect/events/event_rules.h"
#include "songselect/events/special_event_control.h"
#include "songselect/scene/level_select_control.h"
#include "ui/kit/bound.h"
#include "ui/kit/theme.h"

namespace qylvane {

D00136EventUnlockPage& D00136EventUnlockPage::Build(engine::GameObject& parent) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(engine::World::Current().Create("UnlockPage", &parent));
  root.ScreenCanvas(kit::SortingLayer::Popups);
  auto& page = root.Add<D00136EventUnlockPage>();
  // Only this child is hidden and shown. The component sits on the root, which stays active, so
  // its counter routine does not depend on the child's state.
  kit::Node shown = root.Child("Page", kit::Fill(), false);
  page.page = &shown.object();
  shown.Image("Backdrop", kit::Fill(), theme.colours.deepBackdrop, true);
  kit::Node panel = shown.Image("Panel", kit::Centre({0, 0}, {900, 1300}), theme.colours.panel, true);
  kit::Node picture = panel.Image("Picture", kit::Top({0, -60}, {780, 780}), engine::Color::White());
  page.imageLoader = &picture.Add<AddressableImageLoader>();
  page.illustrationCode = "illustration.kelvaro.star";
  panel.Label("Stars", kit::Top({0, -880}, {780, 120}), theme.Title().Size(84).OneLine()).Bind(page.unlockText);
  panel.Button("Unlock", kit::Bottom({0, 200}, {600, 130}), theme.Accent(), "Unlock")
      .OnClick(page, &D00136EventUnlockPage::CheckLockIcon);
  page.unlockButton = &panel.Find("Unlock").object();
  panel.Button("Close", kit::Bottom({0, 50}, {600, 120}), theme.Quiet(), "Close")
      .OnClick(page, &D00136EventUnlockPage::HidePage);
  return page;
}

// 0 hides the page, 1 shows it without the unlock button, and 2 shows it with the button.
void D00136EventUnlockPage::SetState(int32_t state) {
  tweenState = state;
  if (page) page->SetActive(state != 0);
  if (unlockButton) unlockButton->SetActive(state == 2);
}

void D00136EventUnlockPage::OpenPage(int32_t allStar, int32_t maxStar, std::function<void()> callback) {
  checkLockIcon_ = std::move(callback);
  if (imageLoader) imageLoader->SetCode(illustrationCode);
  if (allStar < maxStar && unlockText) unlockText->SetText("0/" + std::to_string(maxStar));
  SetState(allStar < maxStar ? 1 : 2);
  // A counter left from an earlier opening would write to the same label as the new one.
  if (counter_.IsRunning()) StopRoutine(counter_);
  counter_ = StartRoutine(Counter(allStar, maxStar), "UnlockTextAnim");
}

engine::Routine D00136EventUnlockPage::Counter(int32_t allStar, int32_t maxStar) {
  for (float t = 0; t < unlockTextDuration;) {
    t += GameManager::DeltaTime();
    const float share = std::min(t / unlockTextDuration, 1.0f);
    const auto shown = static_cast<int32_t>(share * static_cast<float>(allStar) - 0.5f);
    if (unlockText) unlockText->SetText(std::to_string(std::max(shown, 0)) + "/" + std::to_string(maxStar));
    co_await engine::NextFrame();
  }
  if (!unlockText) co_return;
  unlockText->SetText(std::to_string(allStar) + "/" + std::to_string(maxStar));
  if (allStar >= maxStar) unlockText->SetColor(unlockTextColor);
}

void D00136EventUnlockPage::HidePage() { SetState(0); }

void D00136EventUnlockPage::CheckLockIcon() {
  // Calls a copy, so the running function survives if the callback is replaced during the call.
  if (auto unlock = checkLockIcon_) unlock();
}

void D00136Event::Register() {
  engine::Templates::Current().Register(kKey, [](engine::GameObject& root) { root.AddComponent<D00136Event>(); });
}

void D00136Event::StartEvent() {
  if (!PaymentService::TrackUnlocked(kPrerequisite)) return End();
  Ask(true);
  unlockInfo_ = &D00136EventUnlockPage::Build(gameObject());
}

// With onlyCheck the reply just refreshes the totals. Otherwise it must also settle the unlock
// before the page opens, and settled_ is what CheckLockIcon relies on later.
void D00136Event::Ask(bool onlyCheck) {
  SpecialEventParams params{Code, onlyCheck, 0};
  QylvaneServer::SpecialEvent(params, !onlyCheck,
                              kit::Bound(*this,
                                         [onlyCheck](D00136Event& event, const SpecialEventResult& reply) {
                                           event.maxStar_ = reply.maxStar;
                                           event.allStar_ = reply.allStar;
                                           if (onlyCheck) return;
                                           event.settled_ = SettledUnlock(false, reply);
                                           if (event.settled_) event.OpenPage();
                                         }),
                              nullptr);
}

void D00136Event::Show(LevelSelectControl& levelSelect) {
  levelSelectControl_ = &levelSelect;
  if (GameManager* root = GameManager::Instance(); root && root->levelControl) {
    // Counted from the local levels; a server reply replaces this total.
    allStar_ = LocalStarTotal(root->levelControl->GetAllLevel());
  }
  LevelPanelControl* grid = levelSelect.levelPanelControl.Get();
  if (!grid || !LevelInfo) return;
  for (const auto& tile : grid->LevelItems()) {
    if (!tile || !tile->level || tile->level->id != LevelInfo->id) continue;
    if (tile->circleCollider) tile->circleCollider->SetEnabled(true);
    if (tile->imageLoader) {
      for (engine::GameObject* child : tile->imageLoader->gameObject().children()) {
        if (child->name() != "Lock") continue;
        engine::Destroy(child);
        // Leaves the loop at once, since the child list should not be walked further after one of
        // its entries was destroyed.
        break;
      }
      // The mark without a key waits for the unlock.
      grid->AddUnlockMark(*tile, "");
      checkLock_ = tile->imageLoader->gameObject().GetComponentInChildren<CheckLoad>(true);
      if (checkLock_) checkLock_->offset = -1;
    }
    targetSongItem_ = tile;
    // Saved before it is replaced, so that CheckLockIcon can give the tile its normal click back.
    onClickAfterUnlock_ = tile->OnClickDelegate;
    tile->OnClickDelegate = kit::Bound(*this, &D00136Event::OnClick);
    break;
  }
}

void D00136Event::OnClick() {
  // With 20 of 30 stars the page opens in state 1, without the unlock button; with 30 of 30 the
  // server is asked first.
  if (allStar_ < maxStar_) {
    OpenPage();
    return;
  }
  Ask(false);
}

void D00136Event::OpenPage() {
  // The glide needs the cell; a disc laid out without it opens the page where the grid stands.
  if (LevelSelectControl* screen = levelSelectControl_.Get()) {
    if (LevelPanelControl* grid = screen->levelPanelControl.Get();
        grid && static_cast<size_t>(kGlideCell) < grid->LevelItems().size()) {
      grid->StartRoutine(grid->MoveTo(kGlideCell), "MoveTo");
    }
  }
  if (D00136EventUnlockPage* shown = unlockInfo_.Get()) {
    shown->OpenPage(allStar_, maxStar_, kit::Bound(*this, &D00136Event::CheckLockIcon));
  }
}

void D00136Event::CheckLockIcon() {
  // Without a settled reply nothing is added and the page stays as it is.
  if (!settled_ || !LevelInfo) return;
  if (LevelItem* tile = targetSongItem_.Get()) tile->OnClickDelegate = onClickAfterUnlock_;
  PaymentService::AddLevels({NewLevelInfo{"track." + LevelInfo->id, LevelInfo->id}});
  if (CheckLoad* mark = checkLock_.Get()) mark->Unlock();
  if (D00136EventUnlockPage* shown = unlockInfo_.Get()) shown->HidePage();
  End();
  if (SpecialEventControl* registry = SpecialEventControl::Instance()) registry->Init();
}

}  // namespace qylvane
