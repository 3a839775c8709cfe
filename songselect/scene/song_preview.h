// The song selection's preview of the selected song, until the preview panel comes: the song's clip
// looped from its preview start, in the songs' audio category (so the screen's low-pass filter reaches
// it). Its length is known only once the clip has loaded; a play waits for that.
#pragma once

#include <string>

#include "core/audio/addressable_audio_source.h"
#include "core/catalogue/level.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class SongPreview : public engine::Behaviour {
 public:
  // Set by the template: the player, on an object made inactive so that it joins the songs' category.
  engine::Ref<AddressableAudioSource> player;

  void SetPreviewSong(const Level& level);
  void StopPreviewSong();
  // Seconds of the current song's clip: -1 until it has loaded and been measured, and after a stop.
  float ClipLength() const;

 private:
  std::string song_;
};

}  // namespace qylvane
