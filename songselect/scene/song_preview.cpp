#include "songselect/scene/song_preview.h"

namespace qylvane {

void SongPreview::SetPreviewSong(const Level& level) {
  AddressableAudioSource* source = player.Get();
  if (!source || !level.musicInfo) return;
  song_ = AddressableAudioSource::SongClipKey(level.musicInfo->id);
  if (!source->gameObject().activeSelf()) source->gameObject().SetActive(true);
  source->SetStartTime(level.musicInfo->previewStartTime);
  source->SetClip(song_);
  source->Play();
}

void SongPreview::StopPreviewSong() {
  song_.clear();
  if (AddressableAudioSource* source = player.Get()) source->Stop();
}

float SongPreview::ClipLength() const {
  const AddressableAudioSource* source = player.Get();
  // A length measured for the song before this one does not count.
  if (!source || song_.empty() || source->Clip() != song_ || !source->loadOver()) return -1.0f;
  return source->ClipLength();
}

}  // namespace qylvane
