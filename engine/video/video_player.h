// Plays a video clip on its object. Pictures go into one sprite (texture()), which the object's
// SpriteRenderer or UI Image is given when the player prepares, so the renderers that already draw
// sprites draw the video; each new picture raises the sprite's version. The picture shown is the last
// one whose time the player's clock has reached, and the clock counts the frame delta (the engine's
// scaled delta unless a source is set), so the video keeps step with the game's frames. The sound goes
// to the audio device through a PCM voice, kept a fifth of a second ahead; sound that falls behind the
// clock (after a stall) is dropped, so picture and sound stay together. Decoding runs in Update on the
// main thread, only as far ahead as needed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/audio/pcm_voice.h"
#include "engine/core/behaviour.h"
#include "engine/render/sprite.h"
#include "engine/ui/event_list.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_decoder.h"

namespace engine {

class VideoPlayer : public Behaviour {
 public:
  // Seconds of sound queued on the voice ahead of what it plays.
  static constexpr double kAudioLead = 0.2;

  VideoPlayer();
  ~VideoPlayer() override;

  const std::shared_ptr<const VideoClip>& clip() const { return clip_; }
  // Stops what plays and takes the clip; nothing is decoded until Prepare or Play.
  void SetClip(std::shared_ptr<const VideoClip> clip);
  bool isLooping() const { return looping_; }
  void SetLooping(bool looping) { looping_ = looping; }
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // The seconds the player's clock moves on by each frame; an empty function restores the engine's
  // scaled delta.
  void SetDeltaTimeSource(std::function<double()> source) { deltaTime_ = std::move(source); }

  // Opens the clip and shows its first picture. False, with the reason logged and errorReceived run,
  // when there is no clip or it cannot be decoded.
  bool Prepare();
  bool isPrepared() const { return decoder_ != nullptr; }
  // Prepares when needed, then plays from where the clock stands (resumes after a pause).
  void Play();
  void Pause();
  // Back to the start: the clip is closed (Play prepares it again); the last picture stays shown.
  void Stop();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }

  // Seconds into the clip.
  double time() const { return time_; }
  // The index of the picture shown (its time × the frame rate), -1 before the first.
  std::int64_t frame() const { return frame_; }
  std::shared_ptr<const Sprite> texture() const { return texture_; }

  EventList<>& started() { return started_; }
  // At the clip's end: after it, a looping player goes on from the start, another stops.
  EventList<>& loopPointReached() { return loopPointReached_; }
  EventList<const std::string&>& errorReceived() { return errorReceived_; }

 protected:
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool Open();
  void Close();
  // Decodes what the clock needs, shows the picture due and feeds the sound.
  void Advance();
  void Decode();
  void ShowDueFrame();
  void FeedSound();
  double EndTime() const;

  std::shared_ptr<const VideoClip> clip_;
  std::unique_ptr<VideoDecoder> decoder_;
  std::shared_ptr<PcmVoice> voice_;
  std::shared_ptr<Sprite> texture_;
  std::function<double()> deltaTime_;
  double time_ = 0;
  std::int64_t frame_ = -1;
  float volume_ = 1.0f;
  bool looping_ = false;
  bool playing_ = false;
  bool paused_ = false;
  EventList<> started_;
  EventList<> loopPointReached_;
  EventList<const std::string&> errorReceived_;
};

}  // namespace engine
