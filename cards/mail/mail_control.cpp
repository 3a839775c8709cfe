/*
 * Shows the mailbox and routes calls from elsewhere to the live panel. The instance and a
 * remembered sync request sit in per-runtime state, so the static calls can be made without a
 * panel. Starting is a routine: it registers the instance, makes the items popup, waits for a user
 * and then lets syncs through to the box. From there the box's events drive the view: a changed
 * list rebuilds the rows, one read mail refreshes the counts and the receive button, and granted
 * items go to the popup.
 */
#include "cards/mail/mail_control.h"

#include "cards/mail/mail_rules.h"
#include "core/app/app_hooks.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "menu/main/op_lock.h"
#include "online/items/get_item_disp_template.h"
#include "online/neighbours/mail_sync.h"
#include "online/session/account_control.h"
#include "online/session/session_hooks.h"
#include "ui/kit/bound.h"

namespace qylvane {

namespace {

struct MailPanelState {
  engine::Ref<MailControl> instance;
  bool needSync = false;
};

MailPanelState& State() { return engine::Runtime::Current().Get<MailPanelState>(); }

}  // namespace

void MailControl::Install() {
  MailSync::SetSync([] { MailControl::Sync(); });
}

MailControl* MailControl::Instance() { return State().instance.Get(); }

bool MailControl::needSync() { return State().needSync; }

std::string MailControl::SyncId() {
  User* user = SessionHooks::Current().User();
  return user ? user->mailSyncId : std::string();
}

// Until `started_` is set, which takes both the popup and a user, a request is kept as a flag that
// StartPanel serves later. Several early requests therefore end in one sync.
void MailControl::Sync() {
  MailControl* live = Instance();
  if (!live || !live->started_) {
    State().needSync = true;
    return;
  }
  live->box_->Sync();
}

// Refreshes the unread text and the dot and leaves the rows alone. With no user the count shown is
// 0.
void MailControl::UpdateMailRead() {
  MailControl* live = Instance();
  if (!live) return;
  std::vector<MailInfo>* mails = live->GetMails();
  const int unread = mails ? MailRules::Unread(*mails) : 0;
  if (live->unreadText)
    live->unreadText->SetText(MultiLanguageService::FormatLocaleText("mail.unreadText", {int64_t{unread}}));
  live->SetHintDot(unread);
}

void MailControl::ShowMailDetails(const std::string& mailId) {
  MailControl* live = Instance();
  if (!live || !live->mailDetailsControl) return;
  std::vector<MailInfo>* mails = live->GetMails();
  if (!mails) return;
  // The id is looked up in the cleaned list, so a mail that expired after its row was built opens
  // nothing. The loop ends at the match, since SetInfo may send a read for that mail.
  for (const MailInfo& mail : *mails) {
    if (mail.mailId != mailId) continue;
    if (live->mailDetailsControl->page) live->mailDetailsControl->page->SetActive(true);
    live->mailDetailsControl->SetInfo(mail, live->titleColor, live->itemColor);
    if (live->showMailDetailsAnim) live->showMailDetailsAnim->Play();
    return;
  }
}

void MailControl::SetGetItemColor(engine::Color title, engine::Color item) {
  if (MailControl* live = Instance()) {
    live->titleColor = title;
    live->itemColor = item;
  }
}

// The events live on the box, so a new box has to be bound again. `box` must not be null, because
// BindEvents dereferences it.
void MailControl::SetBox(std::shared_ptr<MailBox> box) {
  box_ = std::move(box);
  BindEvents();
}

void MailControl::Awake() {
  // A box given earlier is kept; otherwise the game's own is made here, before the start routine
  // needs it.
  if (!box_) SetBox(MailBox::Create());
}

void MailControl::Start() { StartRoutine(StartPanel(), "MailControl.Start"); }

engine::Routine MailControl::StartPanel() {
  State().instance = this;
  // However many early calls MailSync counted, they become one pending sync.
  if (MailSync::TakeEarlyCalls() > 0) State().needSync = true;
  engine::GameObject* popup = engine::Templates::Current().Has(GetItemDispTemplate::kKey)
                                  ? engine::Templates::Current().Instantiate(GetItemDispTemplate::kKey, &gameObject())
                                  : nullptr;
  GetItemDispControl* disp = popup ? popup->GetComponent<GetItemDispControl>() : nullptr;
  // Without the popup the start ends here: `started_` stays false, so later syncs just set the
  // flag, and the error popup's answer leads back to the first scene.
  if (!disp) {
    engine::Log::Error("MailControl: the items-received panel could not be made");
    AppHooks::PopupRequest request;
    request.titleKey = "system.error";
    request.textKey = "system.networkError";
    request.errorCode = "0";
    AppHooks::Current().ShowPopup(request, [](int) {
      if (AccountControl* account = AccountControl::Instance()) account->BackToFirstScene();
    });
    co_return;
  }
  getItemDispControl = disp;
  if (mailDetailsControl) mailDetailsControl->SetGetItemDispControl(disp);
  // The mails are kept on the user record, so neither the first unread count nor a sync makes
  // sense before there is a user.
  engine::WaitUntil hasUser([] { return SessionHooks::Current().User() != nullptr; });
  co_await hasUser;
  started_ = true;
  std::vector<MailInfo>* mails = GetMails();
  SetHintDot(mails ? MailRules::Unread(*mails) : 0);
  if (State().needSync) {
    // Cleared before the call; as `started_` is already true, Sync goes to the box and doesn't set
    // the flag again.
    State().needSync = false;
    Sync();
  }
}

void MailControl::OnDestroy() {
  // A request under way keeps the box; what it tells reaches no panel.
  if (box_) box_->events = {};
  // Cleared when it points here or to nothing alive, so a panel destroyed late doesn't unregister
  // a newer one that has started meanwhile.
  if (State().instance.Get() == this || !State().instance) State().instance = nullptr;
}

void MailControl::BindEvents() {
  box_->events.listChanged = kit::Bound(*this, [](MailControl& panel) { panel.UpdateMailList(); });
  box_->events.oneRead = kit::Bound(*this, [](MailControl& panel) { panel.OnOneRead(); });
  box_->events.showItems =
      kit::Bound(*this, [](MailControl& panel, const std::vector<VisibleItemInfo>& items) { panel.ShowItems(items); });
}

void MailControl::Open() {
  if (!menu::OpLock::MainMenu().Acquire()) return;
  if (panel) panel->SetActive(true);
  // Rebuilt at each opening, so expired mails drop out and the days left are counted from the
  // present time.
  UpdateMailList();
  if (backAction) backAction->SetEnabled(true);
  if (showMailPanelAnim) showMailPanelAnim->Play();
}

void MailControl::Close() {
  // Closing takes two steps: with the details page open, the first call closes that page and the
  // next one closes the mailbox.
  if (mailDetailsControl && mailDetailsControl->Open()) {
    mailDetailsControl->Close();
    return;
  }
  if (backAction) backAction->SetEnabled(false);
  if (panel) panel->SetActive(false);
}

void MailControl::UpdateMailList() {
  if (mailListContent) {
    // A copy of the children, so destroying rows cannot disturb the loop.
    const std::vector<engine::GameObject*> rows = mailListContent->gameObject().children();
    for (engine::GameObject* row : rows) engine::Destroy(row);
  }
  mailItems_.clear();
  std::vector<MailInfo>* mails = GetMails();
  // Without a user the old rows are gone, while the hint, texts and buttons keep their last state.
  if (!mails) return;
  if (emptyHint) emptyHint->SetActive(mails->empty());
  int index = 0;
  if (mailListContent && makeRow) {
    for (const MailInfo& mail : *mails) {
      MailItemControl& row = makeRow(*mailListContent, index++);
      row.SetInfo(mail, box_->now(), box_->utcOffset());
      mailItems_.emplace_back(&row);
    }
    // The content's height follows the number of rows, 3 mails giving 190 * 3 = 570; the width is
    // kept.
    mailListContent->SetSizeDelta({mailListContent->sizeDelta().x, kRowHeight * static_cast<float>(mails->size())});
  }
  const int unread = MailRules::Unread(*mails);
  if (unreadText) unreadText->SetText(MultiLanguageService::FormatLocaleText("mail.unreadText", {int64_t{unread}}));
  if (capacityText)
    capacityText->SetText(
        MultiLanguageService::FormatLocaleText("mail.capacityText", {static_cast<int64_t>(mails->size())}));
  if (receiveAllButton) receiveAllButton->SetInteractable(unread > 0);
  if (removeReadButton) removeReadButton->SetInteractable(MailRules::AnyRead(*mails));
  SetHintDot(unread);
}

void MailControl::ReceiveAll() { box_->ReceiveAll(); }

void MailControl::RemoveRead() { box_->RemoveRead(); }

void MailControl::SetHintDot(int unread) {
  hintDotState_ = unread > 0 ? 1 : 0;
  if (hintDotAnim) hintDotAnim->SetState(hintDotState_);
}

void MailControl::ShowItems(const std::vector<VisibleItemInfo>& items) {
  if (getItemDispControl && !items.empty()) getItemDispControl->Show(items, titleColor, itemColor);
}

void MailControl::OnOneRead() {
  UpdateMailRead();
  MailDetailsControl* details = mailDetailsControl.Get();
  if (!details || !details->receiveGiftButton) return;
  // The page may have moved on to another mail while the request ran, so the button is hidden only
  // if the mail now shown is read. The list is asked because `details->mailInfo` is a copy whose
  // `read` doesn't follow the user record.
  if (std::vector<MailInfo>* mails = GetMails()) {
    for (const MailInfo& mail : *mails) {
      if (mail.mailId == details->mailInfo.mailId && mail.read) details->receiveGiftButton->SetActive(false);
    }
  }
}

}  // namespace qylvane
