/*
 * Loads the banner list once at start, builds a view for each usable entry, and only then
 * publishes itself as the instance and hooks into the payment service. The static calls reach the
 * control through that instance and do nothing without it. A status request runs the visibility
 * pass, which sets the views and the top bar; a move request shifts the holders along with the
 * menu's pages.
 */
#include "menu/banners/banner_control.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "menu/frame/top_bar.h"
#include "menu/main/main_menu_access.h"
#include "online/payment/payment_service.h"
#include "ui/conditions/ui_game_services.h"

namespace qylvane::menu {

BannerControl::Statics* BannerControl::statics() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  return runtime ? &runtime->Get<Statics>() : nullptr;
}

BannerControl* BannerControl::instance() {
  Statics* s = statics();
  return s ? s->instance.Get() : nullptr;
}

void BannerControl::Start() { StartRoutine(StartUp(), kStartRoutine); }

engine::Routine BannerControl::StartUp() {
  auto list = AssetStore::Current().Get<engine::TextAsset>(kListKey);
  if (!list->IsReadyOrFailed()) {
    engine::WaitUntil loaded = list->WaitForPrepare();
    co_await loaded;
  }
  // The text is held by its own shared pointer before the list's handle is released, because the
  // parse below still reads its bytes.
  std::shared_ptr<engine::TextAsset> text = list->Obj();
  list->Release();
  if (!text) {
    engine::Log::Warning(std::string("BannerControl: the banner list `") + kListKey + "` did not load");
  } else if (engine::Result<Banners> read = Banners::Read(text->bytes); !read) {
    engine::Log::Warning("BannerControl: " + read.error());
  } else {
    // The templates are built in code and at hand at once; the wait lets the menu's first frame pass.
    co_await engine::WaitSeconds(0.1);
    Build(*read);
  }
  // Set after Build, so a request made while views are being created finds no instance and cannot
  // run over a half-filled list. It is also set when the list failed; the pass over no banners
  // then still makes the top bar visible.
  statics()->instance = this;
  PaymentService::SetUpdateBannerStatus([] { BannerControl::UpdateBannerStatus(); });
  UpdateBannerStatus();
}

void BannerControl::Build(const Banners& list) {
  engine::Templates& templates = engine::Templates::Current();
  for (const Banners::Banner& banner : list.banners) {
    const std::string key = Banners::TemplateKey(banner.id);
    if (!templates.Has(key)) {
      engine::Log::Warning("BannerControl: no template `" + key + "`; the banner is left out");
      continue;
    }
    engine::GameObject* parent = &gameObject();
    engine::GameObject* holder = nullptr;
    if (banner.flags.moveWithMainMenuButton) {
      // The holder fills its parent, and Move later shifts only the holder's anchors, so the
      // banner keeps its own placement inside it.
      holder = &engine::World::Current().Create(kHolderName, &gameObject());
      engine::RectTransform& rect = engine::RectTransform::Of(*holder);
      rect.SetAnchorMin({0, 0});
      rect.SetAnchorMax({1, 1});
      rect.SetSizeDelta({0, 0});
      rect.SetAnchoredPosition({0, 0});
      parent = holder;
    }
    engine::GameObject* copy = templates.Instantiate(key, parent);
    BannerControlBase* view = copy ? copy->GetComponent<BannerControlBase>() : nullptr;
    if (!view) {
      engine::Log::Warning("BannerControl: template `" + key + "` built no banner; the banner is left out");
      // The holder is the parent of the copy, so destroying it covers both; without a holder only
      // the copy has to go.
      if (engine::GameObject* made = holder ? holder : copy) engine::World::Current().Destroy(*made);
      continue;
    }
    if (holder) bannerMoves_[banner.mainMenuButtonIndex].push_back(&engine::RectTransform::Of(*holder));
    banners_.push_back({banner, view});
  }
}

void BannerControl::OnDestroy() {
  Statics* s = statics();
  // Only the published control clears the registration, so one destroyed before it finished
  // starting does not cut off another that is in use.
  if (s && s->instance.Get() == this) {
    s->instance = nullptr;
    PaymentService::SetUpdateBannerStatus(nullptr);
  }
}

void BannerControl::UpdateBannerStatus() {
  BannerControl* control = instance();
  if (!control) return;
  control->pass_.Request([control] { control->Pass(); });
}

void BannerControl::Pass() {
  BannerPlace place;
  place.showNow = showNow;
  MainMenuAccess* menu = MainMenuAccess::Current();
  place.menuWorking = menu && menu->Working();
  const auto& song = UIGameServices::Current().currentSelectedSong;
  place.songDetailsOpen = song && !song().empty();
  const bool hideBar = BannerPass::Run(
      banners_, place,
      [this](size_t i) {
        const Entry& entry = banners_[i];
        return entry.view && entry.view->CanShow() && entry.banner.Show();
      },
      [this](size_t i, bool show) {
        // Copied: a view's refresh may run a pass that changes nothing here but must not dangle.
        engine::Ref<BannerControlBase> view = banners_[i].view;
        if (!view) return;
        view->SetStatus(show);
        // A shown view is refreshed on every pass, even when SetStatus found nothing to change, so
        // new progress or names appear without hiding it first.
        if (show) engine::LoggedCall("BannerControlBase.OnUpdateDisplay", [&] { view->OnUpdateDisplay(); });
      });
  TopBar::SetVisible(!hideBar);
}

void BannerControl::SetStatus(bool show) {
  BannerControl* control = instance();
  if (!control || control->banners_.empty() || show == control->showNow) return;
  control->showNow = show;
  UpdateBannerStatus();
}

void BannerControl::UpdateBannerMove() {
  if (BannerControl* control = instance()) control->Move();
}

void BannerControl::Move() {
  MainMenuAccess* menu = MainMenuAccess::Current();
  for (auto& [page, holders] : bannerMoves_) {
    // The position counts in parent widths: 0.25 gives anchors 0.25 to 1.25, a quarter of the
    // width to the right. Without a menu, -1 gives -1 to 0, a full width to the left.
    const float p = menu ? menu->GetButtonNowPosition(page) : -1;
    for (const auto& holder : holders) {
      if (!holder) continue;
      holder->SetAnchorMin({p, 0});
      holder->SetAnchorMax({p + 1, 1});
    }
  }
}

}  // namespace qylvane::menu
