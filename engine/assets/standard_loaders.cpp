#include "engine/assets/standard_loaders.h"

#include <memory>

#include "engine/assets/text_asset.h"
#include "engine/audio/cue_sheet_data.h"
#include "engine/render/image_decoding.h"
#include "engine/render/sprite.h"

namespace engine {

AssetLoadResult LoadTextAsset(const AssetSource& source) {
  auto text = std::make_shared<TextAsset>();
  text->name = source.key;
  text->bytes.assign(source.bytes.begin(), source.bytes.end());
  return AssetLoadResult::Success(AnyAsset::Of(std::move(text)));
}

AssetLoadResult LoadSpriteAsset(const AssetSource& source) {
  auto decoded = ImageDecoding::Current().DecodePng(source.key, source.bytes);
  if (auto* error = std::get_if<std::string>(&decoded)) return AssetLoadResult::Failure(std::move(*error));
  return AssetLoadResult::Success(AnyAsset::Of(std::make_shared<Sprite>(std::move(std::get<Sprite>(decoded)))));
}

AssetLoadResult LoadCueSheetAsset(const AssetSource& source) {
  // Decoding is the audio device's work; an empty file can never be a cue sheet, though.
  if (source.bytes.empty()) return AssetLoadResult::Failure("Cue sheet `" + source.key + "` is empty");
  auto sheet = std::make_shared<CueSheetData>();
  sheet->name = source.key;
  sheet->bytes = source.bytes;
  return AssetLoadResult::Success(AnyAsset::Of(std::move(sheet)));
}

}  // namespace engine
