// Whether the play button may start a play: not twice, not before the preview clip has loaded (its
// measured length is then below 0.1 s, -1 before it is measured), and not on a locked track. A refused
// press shows nothing.
#pragma once

namespace qylvane {

enum class PlayRefusal { None, AlreadyStarted, PreviewNotLoaded, TrackLocked };

class PlayRefusalCheck {
 public:
  static constexpr float kMinPreviewLength = 0.1f;

  static PlayRefusal Check(bool playStarted, float previewClipLength, bool trackUnlocked) {
    if (playStarted) return PlayRefusal::AlreadyStarted;
    if (!(previewClipLength >= kMinPreviewLength)) return PlayRefusal::PreviewNotLoaded;
    if (!trackUnlocked) return PlayRefusal::TrackLocked;
    return PlayRefusal::None;
  }
};

}  // namespace qylvane
