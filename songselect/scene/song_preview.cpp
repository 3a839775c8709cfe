/*
 * Plays the selected song's preview, with a new audio source for each pass. SetPreviewSong()
 * retires the current source, starts the next and resets the pass timer; Update() adds up the
 * playing time and calls it again with the same song when the pass is over.
 */
#include "songselect/scene/song_preview.h"

#include <utility>

#include "core/app/game_manager.h"
#include "engine/core/world.h"
#include "songselect/scene/preview_timing.h"

namespace qylvane {

void SongPreview::SetPreviewSong(const Level& level) { SetPreviewSong(level.musicInfo); }

void SongPreview::SetPreviewSong(std::shared_ptr<MusicInfo> info) {
  if (!info) return;
  MusicInfo& musicInfo = *info;
  // The member now shares ownership of the record, which keeps the musicInfo reference valid after
  // the move.
  lastMusicInfo_ = std::move(info);
  if (AddressableAudioSource* old = nowAudioSource.Get()) {
    old->killOnOver = true;
    old->killTime = PreviewTiming::kKillSeconds;
    old->fadeOutTime = PreviewTiming::kFadeOutSeconds;
    old->Stop();
  }
  const AddressableAudioSource* model = player.Get();
  // Created inactive so that every field is set before SetActive(true) wakes the source and
  // playOnAwake takes effect.
  engine::GameObject& object = engine::World::Current().Create("PreviewSource", &gameObject(), false);
  auto& source = object.AddComponent<AddressableAudioSource>();
  if (model) {
    source.category = model->category;
    source.killTime = model->killTime;
    source.useSyncedTimer = model->useSyncedTimer;
  }
  source.needClipLength = true;
  source.clipKey = AddressableAudioSource::SongClipKey(musicInfo.id);
  source.volume = PreviewTiming::kVolume;
  source.startTime = musicInfo.previewStartTime;
  source.fadeInTime = PreviewTiming::kFadeInSeconds;
  source.playOnAwake = true;
  object.SetActive(true);
  nowAudioSource = &source;
  played_ = 0;
  isPlaying = true;
  // Update() compares against this stored value; a duration left at 0 would restart the preview as
  // soon as any time had played.
  musicInfo.previewOverTime = PreviewTiming::OverTime(musicInfo.previewOverTime);
}

void SongPreview::StopPreviewSong() {
  if (AddressableAudioSource* source = nowAudioSource.Get()) {
    source->killOnOver = true;
    source->fadeOutTime = PreviewTiming::kFadeOutSeconds;
    source->Stop();
  }
  isPlaying = false;
}

void SongPreview::Update() {
  AddressableAudioSource* source = nowAudioSource.Get();
  if (!isPlaying || !source || !lastMusicInfo_) return;
  // Time spent loading does not count towards the pass.
  if (source->IsPlaying()) played_ += GameManager::DeltaTime();
  if (PreviewTiming::PassOver(played_, lastMusicInfo_->previewOverTime)) SetPreviewSong(lastMusicInfo_);
}

float SongPreview::ClipLength() const {
  const AddressableAudioSource* source = nowAudioSource.Get();
  if (!isPlaying || !source || !source->loadOver()) return -1.0f;
  return source->ClipLength();
}

std::string SongPreview::GetTimeString() const {
  const AddressableAudioSource* source = nowAudioSource.Get();
  return source ? PreviewTiming::TimeString(source->ClipLength()) : std::string();
}

}  // namespace qylvane
