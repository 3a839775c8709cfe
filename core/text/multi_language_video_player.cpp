#include "core/text/multi_language_video_player.h"

#include "core/app/game_clock.h"
#include "core/text/language_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace qylvane {

void MultiLanguageVideoPlayer::Awake() {
  engine::VideoPlayer* player = GetComponent<engine::VideoPlayer>();
  if (!player) player = &gameObject().AddComponent<engine::VideoPlayer>();
  player->SetDeltaTimeSource([] { return static_cast<double>(GameClock::Current().DeltaTime()); });
  videoPlayer_ = player;
}

void MultiLanguageVideoPlayer::Start() { StartRoutine(Prepare(), "MultiLanguageVideoPlayer"); }

void MultiLanguageVideoPlayer::OnDestroy() {
  if (assetRef_) assetRef_->Release();
  assetRef_.reset();
}

engine::Routine MultiLanguageVideoPlayer::Prepare() {
  const double startedAt = engine::Time::Current().realtimeSinceStartup();
  const SystemLanguage language = LanguageSource::Current().Language();
  const VideoFile* chosen = nullptr;
  for (const VideoFile& file : videoFiles) {
    if (file.language == language) {
      chosen = &file;
      break;
    }
  }
  if (!chosen) {
    for (const VideoFile& file : videoFiles) {
      if (file.isRollbackVideo) {
        chosen = &file;
        break;
      }
    }
  }
  if (!chosen) {
    engine::Log::Error("No video file found for " + SystemLanguageName(language));
    co_return;
  }
  const std::string key = chosen->addressableKey;

  AssetStore::Current().ReleaseAndGetNew<engine::VideoClip>(assetRef_, key, assetRef_);
  const std::shared_ptr<ClipRef> handle = assetRef_;
  while (!handle->Obj() && !handle->IsFailed()) {
    // Built as a named local: a temporary with owning captures inside co_await is not destroyed
    // reliably by every compiler we build with.
    engine::WaitUntil prepared = handle->WaitForPrepare();
    co_await std::move(prepared);
  }
  if (handle->IsFailed()) {
    // The store has let go of a failed load already; the handle is only forgotten.
    assetRef_.reset();
    engine::Log::Error("Failed to load video file " + key);
    co_return;
  }
  if (engine::VideoPlayer* player = videoPlayer_.Get()) player->SetClip(handle->Obj());

  while (!PartnersReady()) co_await engine::NextFrame();

  canPlay_ = true;
  if (!autoPlay) co_return;
  const double rest = autoPlayDelay - (engine::Time::Current().realtimeSinceStartup() - startedAt);
  if (rest > 0) co_await engine::WaitSeconds(rest);
  Play();
}

bool MultiLanguageVideoPlayer::PartnersReady() const {
  for (const auto& partner : concurrencyVideos) {
    // A partner that is gone can never be ready: waiting for it would hold this video for good.
    if (partner && !partner->canPlay_) return false;
  }
  return true;
}

void MultiLanguageVideoPlayer::Play() {
  if (!canPlay_) return;
  if (engine::VideoPlayer* player = videoPlayer_.Get()) player->Play();
  for (const auto& partner : concurrencyVideos) {
    if (partner) partner->Play();
  }
  if (enableOnPlayEvent) onPlay.Invoke();
}

}  // namespace qylvane
