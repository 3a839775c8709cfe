// The song selection's preview of the selected song: a fresh audio source per song, made from the
// template source, that fades in from the song's preview start (volume 0.7 over 0.8 s) and starts again
// after the song's preview duration (15 s when it has none), crossfading with itself; the source before
// it fades out over 0.2 s and destroys itself 0.405 s later, so two overlap for the fade. It plays in
// the songs' audio category (the template's), so the screen's low-pass filter reaches it. The song's
// length is known only once the clip has loaded; the song panels and the play wait for it.
#pragma once

#include <memory>
#include <string>

#include "core/audio/addressable_audio_source.h"
#include "core/catalogue/level.h"
#include "core/catalogue/music_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class SongPreview : public engine::Behaviour {
 public:
  // Set by the template: the source every preview source copies (category, clip length measuring,
  // kill delay), on an inactive object.
  engine::Ref<AddressableAudioSource> player;
  // The current preview's source; null before the first song.
  engine::Ref<AddressableAudioSource> nowAudioSource;
  bool isPlaying = false;

  void SetPreviewSong(const Level& level);
  // `musicInfo` is the catalogue's record: a preview duration of 0 is set to 15 in it.
  void SetPreviewSong(std::shared_ptr<MusicInfo> musicInfo);
  void StopPreviewSong();
  // Seconds of the current song's clip: -1 until it has loaded and been measured, and after a stop.
  float ClipLength() const;
  // The clip's length as "mm:ss"; "" while it is not yet measured.
  std::string GetTimeString() const;
  // Seconds the current source has played since it began playing.
  double playedSeconds() const { return played_; }

 protected:
  void Update() override;

 private:
  std::shared_ptr<MusicInfo> lastMusicInfo_;
  double played_ = 0;
};

}  // namespace qylvane
