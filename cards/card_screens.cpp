#include "cards/card_screens.h"

#include "cards/bar/player_bar_template.h"
#include "cards/card/card_templates.h"
#include "cards/card/qylcard_upload.h"
#include "cards/holder/card_holder_control.h"
#include "cards/holder/card_holder_template.h"

namespace qylvane {

void CardScreens::Register() {
  CardTemplates::Register();
  PlayerBarTemplate::Register();
  CardHolderTemplate::Register();
  QylcardUpload::Install();
  CardHolderControl::InstallOpener();
}

}  // namespace qylvane
