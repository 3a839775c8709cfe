#include "cards/card_screens.h"

#include "cards/bar/player_bar_template.h"
#include "cards/card/card_templates.h"
#include "cards/card/qylcard_upload.h"
#include "cards/exchange/exchange_screen.h"
#include "cards/exchange/exchange_windows.h"
#include "cards/holder/card_holder_control.h"
#include "cards/holder/card_holder_template.h"

namespace qylvane {

void CardScreens::Register() {
  CardTemplates::Register();
  // The bar's card layer is also the exchange screen; the first show leads into the exchange's tutorial.
  PlayerBarTemplate::Register(&ExchangeScreenTemplate::BuildOnCardLayer);
  ExchangeFirstShow::Install();
  CardHolderTemplate::Register();
  QylcardUpload::Install();
  CardHolderControl::InstallOpener();
}

}  // namespace qylvane
