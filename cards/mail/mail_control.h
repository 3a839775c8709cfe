// The mailbox panel of the main menu: the list of mails, the details page, receive all and remove
// read, the unread counts and the unread dot. One live panel at a time (`Instance`); the request
// layer's "mail-expires" and a redeemed gift code reach it through MailSync, which `Install` points
// here. A sync asked for before a panel exists is kept and run once the panel has a user. The mail
// state and its rules are the panel's MailBox; the panel shows it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cards/mail/mail_box.h"
#include "cards/mail/mail_details_control.h"
#include "cards/mail/mail_item_control.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "online/items/get_item_disp_control.h"
#include "ui/navigation/back_action.h"
#include "ui/tween/tween_one_shoot_control.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane {

class MailControl : public engine::Behaviour {
 public:
  static constexpr float kRowHeight = 190;

  // Points MailSync at MailControl::Sync (once per runtime is enough; again is harmless).
  static void Install();
  // The live panel; null before its start and once it has gone.
  static MailControl* Instance();
  // A sync was asked for while there was no panel.
  static bool needSync();
  // The user record's `mailSyncId`; empty without a user.
  static std::string SyncId();
  static void Sync();
  static void UpdateMailRead();
  static void ShowMailDetails(const std::string& mailId);
  static void SetGetItemColor(engine::Color title, engine::Color item);

  // Scene data.
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::RectTransform> mailListContent;
  engine::Ref<engine::GameObject> emptyHint;
  engine::Ref<MailDetailsControl> mailDetailsControl;
  engine::Ref<TweenOneShootControl> showMailDetailsAnim, showMailPanelAnim;
  engine::Ref<engine::Text> unreadText, capacityText;
  engine::Ref<engine::Button> receiveAllButton, removeReadButton;
  engine::Ref<TweenStateControl> hintDotAnim;
  engine::Color titleColor = engine::Color::White();
  engine::Color itemColor = engine::Color::White();
  engine::Ref<BackAction> backAction;
  engine::Ref<GetItemDispControl> getItemDispControl;
  // Builds one row under the list (the row template).
  std::function<MailItemControl&(engine::RectTransform& parent, int index)> makeRow;

  // The main menu's mail button.
  void Open();
  void Close();
  void UpdateMailList();
  std::vector<MailInfo>* GetMails() { return box_->GetMails(); }
  void ReceiveAll();
  void RemoveRead();

  MailBox& box() { return *box_; }
  // Tests give the box their own commands before the panel starts.
  void SetBox(std::shared_ptr<MailBox> box);
  const std::vector<engine::Ref<MailItemControl>>& mailItems() const { return mailItems_; }
  // The dot's state: 1 while unread mail exists, else 0; -1 before the first count.
  int hintDotState() const { return hintDotState_; }
  bool started() const { return started_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine StartPanel();
  void BindEvents();
  void SetHintDot(int unread);
  void ShowItems(const std::vector<VisibleItemInfo>& items);
  void OnOneRead();

  std::shared_ptr<MailBox> box_;
  std::vector<engine::Ref<MailItemControl>> mailItems_;
  int hintDotState_ = -1;
  bool started_ = false;
};

}  // namespace qylvane
