/*
 * Picks one sprite for the reported language and hands it to the image component on the same
 * object. The choice is made once, in Start, so a later change of language source leaves the image
 * as it is.
 */
#include "core/text/multi_language_image.h"

#include "core/text/language_source.h"
#include "core/text/localised_image_sink.h"

namespace qylvane {

void MultiLanguageImage::Start() {
  const SystemLanguage language = LanguageSource::Current().Language();
  const SpriteFile* chosen = nullptr;
  for (const SpriteFile& file : spriteFiles) {
    if (file.language == language) {
      chosen = &file;
      break;
    }
  }
  // An exact language match wins over a rollback entry, even one listed earlier.
  if (!chosen) {
    for (const SpriteFile& file : spriteFiles) {
      if (file.isRollbackImage) {
        chosen = &file;
        break;
      }
    }
  }
  LocalisedImageSink* image = GetComponent<LocalisedImageSink>();
  if (!image) return;
  if (chosen) {
    image->SetSprite(chosen->image);
  } else {
    image->SetEnabled(false);
  }
}

}  // namespace qylvane
