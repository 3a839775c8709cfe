/*
 * Turns the raw bytes of an `AssetSource` into a typed object held in an `AnyAsset`, or returns an
 * error when they cannot serve as that type.
 */
#include "engine/assets/standard_loaders.h"

#include <memory>

#include "engine/assets/text_asset.h"
#include "engine/audio/cue_sheet_data.h"
#include "engine/render/image_decoding.h"
#include "engine/render/sprite.h"

namespace engine {

Result<AnyAsset> LoadTextAsset(const AssetSource& source) {
  auto text = std::make_shared<TextAsset>();
  text->name = source.key;
  // Copied byte for byte with no check of the encoding; an empty file gives an empty text, not an
  // error.
  text->bytes.assign(source.bytes.begin(), source.bytes.end());
  return AnyAsset::Of(std::move(text));
}

Result<AnyAsset> LoadSpriteAsset(const AssetSource& source) {
  auto decoded = ImageDecoding::Current().DecodePng(source.key, source.bytes);
  // The decoder's error goes back unchanged, and no sprite is made.
  if (!decoded) return Error(decoded.error());
  return AnyAsset::Of(std::make_shared<Sprite>(std::move(decoded).value()));
}

Result<AnyAsset> LoadCueSheetAsset(const AssetSource& source) {
  // Decoding is the audio device's work; an empty file can never be a cue sheet, though.
  if (source.bytes.empty()) return Error("Cue sheet `" + source.key + "` is empty");
  auto sheet = std::make_shared<CueSheetData>();
  sheet->name = source.key;
  sheet->bytes = source.bytes;
  return AnyAsset::Of(std::move(sheet));
}

}  // namespace engine
