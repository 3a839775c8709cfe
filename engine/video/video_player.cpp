#include "engine/video/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

// Float sums of frame deltas: a picture stamped 0.5 is due at a clock of 0.49999999.
constexpr double kTimeSlack = 1e-6;
// Bounds on what one frame decodes ahead, so that a clip whose sound (or picture) stream ends early
// is not read to its end in one go.
constexpr std::size_t kMaxQueuedFrames = 64;
constexpr double kMaxQueuedSound = 2.0;
// How far the sound may fall behind the pictures before what the voice holds is dropped.
constexpr double kMaxSoundLag = 0.1;

}  // namespace

VideoPlayer::VideoPlayer() : texture_(std::make_shared<Sprite>()) {}

VideoPlayer::~VideoPlayer() {
  if (voice_) voice_->Close();
}

void VideoPlayer::SetClip(std::shared_ptr<const VideoClip> clip) {
  Stop();
  clip_ = std::move(clip);
}

void VideoPlayer::SetVolume(float volume) {
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (voice_) voice_->SetVolume(volume_);
}

bool VideoPlayer::Prepare() {
  if (decoder_) return true;
  if (!Open()) return false;
  Decode();
  ShowDueFrame();
  return true;
}

bool VideoPlayer::Open() {
  const std::string owner = gameObject().name();
  auto fail = [&](const std::string& reason) {
    Log::Error("VideoPlayer on '" + owner + "': " + reason);
    errorReceived_.Invoke(reason);
    return false;
  };
  if (!clip_) return fail("no clip to play");
  // A voice left from the clip's last run (its end still sounding) is used again.
  if (clip_->audioTrackCount > 0 && !voice_) {
    voice_ = Runtime::Current().Get<AudioService>().Device().OpenPcmVoice();
    voice_->SetVolume(volume_);
    voice_->SetPaused(!isPlaying());
  }
  Result<std::unique_ptr<VideoDecoder>> decoder =
      VideoDecoder::Open(clip_->name, clip_->bytes, voice_ ? voice_->rate() : 0);
  if (!decoder) {
    Close();
    return fail(decoder.error());
  }
  decoder_ = std::move(decoder).value();
  time_ = 0;
  frame_ = -1;
  const VideoDecoder::Info& info = decoder_->info();
  texture_->name = clip_->name;
  if (texture_->width != info.width || texture_->height != info.height) {
    texture_->width = info.width;
    texture_->height = info.height;
    texture_->pixels.assign(static_cast<size_t>(info.width) * static_cast<size_t>(info.height) * 4, 0);
    ++texture_->version;
  }
  if (auto* renderer = GetComponent<SpriteRenderer>()) renderer->SetSprite(texture_);
  if (auto* image = GetComponent<Image>()) image->SetSprite(texture_);
  return true;
}

void VideoPlayer::Close() {
  decoder_.reset();
  if (voice_) voice_->Close();
  voice_.reset();
}

void VideoPlayer::Play() {
  if (isPlaying()) return;
  if (!Prepare()) return;
  const bool resumed = paused_;
  playing_ = true;
  paused_ = false;
  if (voice_) voice_->SetPaused(false);
  if (!resumed) started_.Invoke();
  Advance();
}

void VideoPlayer::Pause() {
  if (!playing_) return;
  paused_ = true;
  if (voice_) voice_->SetPaused(true);
}

void VideoPlayer::Stop() {
  Close();
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void VideoPlayer::Update() {
  if (!isPlaying()) return;
  const double delta = deltaTime_ ? deltaTime_() : Time::Current().deltaTime();
  if (std::isfinite(delta) && delta > 0) time_ += delta;
  Advance();
}

void VideoPlayer::OnDisable() { Stop(); }
void VideoPlayer::OnDestroy() { Stop(); }

double VideoPlayer::EndTime() const {
  const VideoDecoder::Info& info = decoder_->info();
  return info.length > 0 ? info.length : 0;
}

void VideoPlayer::Advance() {
  while (decoder_) {
    Decode();
    ShowDueFrame();
    FeedSound();
    const bool over = decoder_->finished() && decoder_->queuedFrames() == 0 && time_ + kTimeSlack >= EndTime();
    if (!over) return;
    // The decoder goes; the voice stays, so the sound it still holds plays out (and, when looping,
    // the start follows on without a gap).
    const double past = std::max(time_ - EndTime(), 0.0);
    decoder_.reset();
    if (!looping_) {
      playing_ = false;
      paused_ = false;
      loopPointReached_.Invoke();
      return;
    }
    loopPointReached_.Invoke();
    if (!isPlaying() || !Open()) return;
    // Open starts the clock at 0; what it ran past the end carries over. A clip of no length would
    // loop for ever within one frame, so it waits for the next.
    time_ = past;
    if (EndTime() <= 0) return;
  }
}

void VideoPlayer::Decode() {
  VideoDecoder& decoder = *decoder_;
  auto queuedSound = [&] { return decoder.audioEndTime() - decoder.audioTime(); };
  while (!decoder.finished()) {
    const std::size_t queued = decoder.queuedFrames();
    const bool needPicture =
        (queued == 0 || decoder.FrameTime(queued - 1) <= time_ + kTimeSlack) && queuedSound() < kMaxQueuedSound;
    const bool needSound = voice_ && decoder.audioEndTime() < time_ + kAudioLead && queued < kMaxQueuedFrames;
    if (!needPicture && !needSound) return;
    decoder.Step();
  }
}

void VideoPlayer::ShowDueFrame() {
  VideoDecoder& decoder = *decoder_;
  std::size_t due = 0;  // pictures whose time has come
  while (due < decoder.queuedFrames() && decoder.FrameTime(due) <= time_ + kTimeSlack) ++due;
  // Before anything was shown, the first picture stands in for the time before its stamp.
  if (due == 0 && frame_ < 0 && decoder.queuedFrames() > 0) due = 1;
  if (due == 0) return;
  decoder.DropFrames(due - 1);
  const double shownAt = decoder.FrameTime(0);
  decoder.TakeFrame(texture_->pixels);
  ++texture_->version;
  frame_ = static_cast<std::int64_t>(std::llround(shownAt * decoder.info().frameRate));
}

void VideoPlayer::FeedSound() {
  if (!voice_ || !isPlaying()) return;
  VideoDecoder& decoder = *decoder_;
  const double rate = voice_->rate();
  // Everything before the decoder's pending sound has been pushed, so the voice is that far into
  // the clip, less what it still holds.
  const double heard = decoder.audioTime() - static_cast<double>(voice_->QueuedFrames()) / rate;
  if (heard + kMaxSoundLag < time_) {
    // Behind the pictures (the output stalled, or nothing takes the sound): what the voice holds is
    // late, and so is the sound decoded for the time the clock has passed.
    voice_->Clear();
    if (decoder.audioTime() < time_) {
      decoder.DropAudio(static_cast<std::int64_t>(std::floor((time_ - decoder.audioTime()) * rate)));
    }
  }
  const auto wanted = static_cast<std::int64_t>(kAudioLead * rate) - voice_->QueuedFrames();
  const auto available = static_cast<std::int64_t>(decoder.audio().size() / 2);
  const std::int64_t count = std::min(wanted, available);
  if (count <= 0) return;
  voice_->Push(decoder.audio().subspan(0, static_cast<std::size_t>(count) * 2));
  decoder.DropAudio(count);
}

}  // namespace engine
