// A fixed label of the account window that translates itself through the account text table once,
// when it starts.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace qylvane::account {

class MultiLanguageText : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;

 protected:
  void Start() override;
};

}  // namespace qylvane::account
