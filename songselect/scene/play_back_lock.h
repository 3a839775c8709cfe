// The back-lock count a play takes when the song selection starts it: the back key stays locked through
// the cut-in, the level and the way back, and the count is given back once when the song selection is
// entered again after the run, whether the run was played out or left from the pause screen. The
// count outlives the scene that took it, so it is kept by a runtime service.
#pragma once

namespace qylvane {

class PlayBackLock {
 public:
  static PlayBackLock& Current();

  // Takes one count of the bottom bar's back lock for the play.
  void Take();
  // Gives the play's count back; nothing when no play holds one, so a second call takes nobody's count.
  void GiveBack();
  bool Held() const { return held_; }

 private:
  bool held_ = false;
};

}  // namespace qylvane
