// The data-transfer panel that the platform SDK places in the account area of the start and title
// screens: the agreement, whose accept button ("Receive") unlocks once the text has been scrolled to its
// end (and stays unlocked), and the receive step, which asks for a transfer code and sends
// "inherit_data". A refused code asks again, a completed transfer restarts from the first scene keeping
// the login, a lost connection says so. One transfer at a time. Also the button hook that restarts the
// game from the first scene.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qylvane {

class DataTransControl : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "DataTrans";

  // Scene data: the transfer-code window's template.
  std::string inputTransCodeWindow;

  DataTransControl();

  void BeginReceive();
  // A transfer is on its way (tests and diagnostics).
  bool requestRunning() const { return requestRunning_; }

  // The panel's template, registered under kTemplate.
  static void RegisterTemplate();

 private:
  void OnCode(const std::string& code);
  bool requestRunning_ = false;
};

class DataTransAgreementReadCheck : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::RectTransform> viewport;
  engine::Ref<engine::RectTransform> content;
  std::string newText;

  // Bound to the scroll view's change; also run as the panel opens, for a text that needs no scrolling.
  void Check();

 protected:
  void Start() override;
};

class BackToFirstScene : public engine::Behaviour {
 public:
  void BackToFirstSceneMethod();
};

}  // namespace qylvane
