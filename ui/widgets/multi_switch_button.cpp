#include "ui/widgets/multi_switch_button.h"

namespace qylvane {

void MultiSwitchButton::Start() {
  if (!button) return;
  engine::Ref<MultiSwitchButton> self(this);
  button->onClick().AddListener([self] {
    if (MultiSwitchButton* b = self.Get()) b->Click();
  });
}

void MultiSwitchButton::SetNowIndex(int32_t value) {
  _nowIndex = value >= maxIndex ? 0 : value;
  for (size_t i = 0; i < images.size(); ++i)
    if (images[i]) images[i]->gameObject().SetActive(static_cast<int64_t>(i) == _nowIndex);
}

void MultiSwitchButton::Click() {
  // Past INT32_MAX the increment would overflow; that state is at or past `maxIndex` anyway.
  SetNowIndex(_nowIndex == INT32_MAX ? maxIndex : _nowIndex + 1);
  onClick.Invoke();
}

}  // namespace qylvane
