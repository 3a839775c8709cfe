// The general toast: a title and a text.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "ui/toasts/toast_control_base.h"

namespace qylvane {

class NormalToastControl : public ToastControlBase {
 public:
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> textText;

  void SetInfo(std::string title, std::string text);
  float DestroyDelay() const override { return 3.5f; }
};

}  // namespace qylvane
