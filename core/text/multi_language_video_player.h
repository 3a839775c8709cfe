// Plays the video clip made for the reported language on the engine video player of its object. When it
// starts it loads the clip of the first file of that language (else the first rollback file) through
// the asset store, sets it on the player, waits until its partners have their clips too, and then,
// with `autoPlay`, plays after `autoPlayDelay` seconds counted from its start on the real-time clock,
// together with its partners. Play() serves buttons and animation events. The engine player counts
// the game's frame delta, so the pictures keep step with every other timer of the screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/assets/asset_store.h"
#include "core/text/system_language.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/event_list.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_player.h"

namespace qylvane {

class MultiLanguageVideoPlayer : public engine::Behaviour {
 public:
  struct VideoFile {
    SystemLanguage language = SystemLanguage::Unknown;  // compared as it is, like the images' languages
    bool isRollbackVideo = false;
    std::string addressableKey;  // the clip's asset key
  };
  using ClipRef = AssetStore::AssetRef<engine::VideoClip>;

  MultiLanguageVideoPlayer() = default;
  explicit MultiLanguageVideoPlayer(std::vector<VideoFile> files) : videoFiles(std::move(files)) {}

  bool autoPlay = false;
  float autoPlayDelay = 0;
  bool enableOnPlayEvent = false;
  engine::EventList<> onPlay;
  // Partners that start together with this one; the lists form no cycle.
  std::vector<engine::Ref<MultiLanguageVideoPlayer>> concurrencyVideos;
  std::vector<VideoFile> videoFiles;

  // Nothing until the clip is set and every partner has its own; then the video plays, every partner
  // plays, and `onPlay` runs when `enableOnPlayEvent` is set.
  void Play();

  bool canPlay() const { return canPlay_; }
  const std::shared_ptr<ClipRef>& assetRef() const { return assetRef_; }
  // The engine player of the same object, added with this component when the object has none.
  engine::VideoPlayer* videoPlayer() const { return videoPlayer_.Get(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Prepare();
  bool PartnersReady() const;

  engine::Ref<engine::VideoPlayer> videoPlayer_;
  std::shared_ptr<ClipRef> assetRef_;
  bool canPlay_ = false;
};

}  // namespace qylvane
