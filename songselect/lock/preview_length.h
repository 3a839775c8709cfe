// The locked-song panel's preview-length routine: it waits for the preview's clip (at most a bounded
// time), asks how much of it is still to download, shows the loading bar while it downloads and the
// song's length once the clip is measured. It holds one touch-block and back-lock pair for its whole
// run; stopping it gives them back. A failed size query ends at the first scene (the login kept); a
// failed or too slow download shows the download-failed popup, whose confirm marks the failure and
// goes back (closing the panel).
#pragma once

#include <functional>
#include <string>

#include "core/audio/addressable_audio_source.h"
#include "engine/core/routine.h"

namespace qylvane {

class PreviewLength {
 public:
  static constexpr double kSourceWaitSeconds = 2.0;
  static constexpr double kLengthWaitSeconds = 2.0;
  static constexpr double kRingLeadSeconds = 0.65;
  static constexpr double kFailedWait = 0.4;
  static constexpr double kSettleWait = 0.5;

  // Where the preview's clip comes from: the source playing the shown song (null while there is none)
  // and its length as text ("" until it is measured).
  struct Source {
    std::function<AddressableAudioSource*()> source;
    std::function<std::string()> timeString;
  };
  // What the routine shows: the length text, the loading bar shown or hidden, the bar's fill (-1 empty
  // to 0 full, as it eases), and the mark of a failed download.
  struct View {
    std::function<void(const std::string&)> showLength;
    std::function<void(bool)> showLoading;
    std::function<void(float)> setFill;
    // The download-failed popup was confirmed (bound to the panel, so that it does nothing once the
    // panel has gone).
    std::function<void()> loadFailed;
  };

  float fill = -1;

  // Run it as a routine of the panel that owns this object.
  engine::Routine Run(Source source, View view);

 private:
  engine::Routine FailAfterPopup(const View& view, bool hideBar);
  void Ease(const View& view, float target);
};

}  // namespace qylvane
