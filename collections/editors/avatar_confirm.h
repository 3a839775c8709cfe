// What the avatar editor's confirm writes: the card's avatar becomes the illustration, placed at the
// crop position; the other fields stay. The card record tells its listeners and uploads itself.
#pragma once

#include <string>

#include "collections/editors/crop_avatar_rules.h"
#include "core/catalogue/qylcard_info.h"

namespace qylvane {

struct AvatarConfirm {
  static void WriteCard(QylcardInfo& card, const std::string& illustrationId, const CropAvatarRules& crop) {
    const CropAvatarRules::Position p = crop.GetPosition();
    card.SetInfo(illustrationId, engine::Vector3{p.relX, p.relY, p.zoom}, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt);
  }
};

}  // namespace qylvane
