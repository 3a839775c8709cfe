// The details page of one mail: its texts, and the receive button while a gift is unread. Opening an
// unread mail with nothing the items popup could show (a notice, or only static cards) takes it at once.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "online/items/get_item_disp_control.h"
#include "online/neighbours/mail_info.h"

namespace qylvane {

class MailDetailsControl : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> page;
  engine::Ref<engine::GameObject> noticeIcon, giftIcon;
  engine::Ref<engine::Text> titleText, receivedDateText, remainTimeText, contentText;
  engine::Ref<engine::GameObject> receiveGiftButton;
  engine::Ref<GetItemDispControl> getItemDispControl;
  MailInfo mailInfo;
  engine::Color titleColor = engine::Color::White();
  engine::Color itemColor = engine::Color::White();

  void SetInfo(const MailInfo& mail, engine::Color title, engine::Color item);
  void ReceiveGift();
  void SetGetItemDispControl(GetItemDispControl* control) { getItemDispControl = control; }
  void Close();
  bool Open() const { return page && page->activeSelf(); }
};

}  // namespace qylvane
