/*
 * Opens the file once with the decoder to check it and read its facts, then keeps only the bytes
 * and those facts.
 */
#include "engine/video/video_clip_loader.h"

#include <memory>

#include "engine/video/video_clip.h"
#include "engine/video/video_decoder.h"

namespace engine {

Result<AnyAsset> LoadVideoClipAsset(const AssetSource& source) {
  // One copy of the source's bytes, shared by the decoder and the clip.
  auto bytes = std::make_shared<const std::vector<unsigned char>>(source.bytes);
  // Rate 0 opens no sound decoder, yet the sound facts are still filled in.
  Result<std::unique_ptr<VideoDecoder>> decoder = VideoDecoder::Open(source.key, bytes, 0);
  if (!decoder) return Error(decoder.error());
  const VideoDecoder::Info& info = (*decoder)->info();
  auto clip = std::make_shared<VideoClip>();
  clip->name = source.key;
  clip->bytes = std::move(bytes);
  clip->width = info.width;
  clip->height = info.height;
  clip->frameRate = info.frameRate;
  clip->length = info.length;
  clip->frameCount = info.frameCount;
  clip->audioTrackCount = info.hasAudio ? 1 : 0;
  clip->audioSampleRate = info.audioSampleRate;
  clip->audioChannelCount = info.audioChannelCount;
  return AnyAsset::Of(std::move(clip));
}

}  // namespace engine
