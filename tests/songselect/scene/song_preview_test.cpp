// The preview on the song selection's world: a new source per song that fades in at 0.7, the old one
// fading out and gone 0.2 + 0.405 s later, a pass of 15 s for a song without a preview duration, and
// the length as text once the clip is measured.
#include <gtest/gtest.h>

#include <memory>

#include "tests/songselect/panel/song_panel_world.h"

namespace qylvane {
namespace {

using testing::SongPanelWorld;

std::shared_ptr<MusicInfo> WithoutPreviewDuration(const Level& level) {
  auto music = std::make_shared<MusicInfo>(*level.musicInfo);
  music->previewOverTime = 0;
  return music;
}

TEST(SongPreview, ASongWithoutAPreviewDurationStartsAgainEveryFifteenSecondsOfPlay) {
  SongPanelWorld p;
  const auto music = WithoutPreviewDuration(*p.LevelById("lumen"));
  p.preview->SetPreviewSong(music);
  EXPECT_EQ(music->previewOverTime, 15) << "set in the song's record";
  EXPECT_EQ(p.preview->GetTimeString(), "") << "before the clip is measured";
  engine::Ref<AddressableAudioSource> first = p.preview->nowAudioSource;
  ASSERT_TRUE(first);
  EXPECT_FLOAT_EQ(first->Volume(), 0.7f);
  EXPECT_FLOAT_EQ(first->fadeInTime, 0.8f);
  ASSERT_TRUE(p.w.world.StepUntil([&] { return first->IsPlaying(); }, 600));
  EXPECT_FALSE(p.preview->GetTimeString().empty());

  p.w.world.StepFor(14.5);
  EXPECT_EQ(p.preview->nowAudioSource.Get(), first.Get());
  ASSERT_TRUE(p.w.world.StepUntil([&] { return p.preview->nowAudioSource.Get() != first.Get(); }, 64));
  EXPECT_NEAR(p.preview->playedSeconds(), 0, 1e-9);
  EXPECT_TRUE(first) << "the old source fades out first";
  p.w.world.StepFor(0.2 + 0.405 + 0.1);
  EXPECT_FALSE(first) << "and destroys itself after its kill delay";
}

TEST(SongPreview, AnotherSongStartsItsOwnSourceAtOnceAndAStopEndsTheLength) {
  SongPanelWorld p;
  p.preview->SetPreviewSong(*p.LevelById("lumen"));
  engine::Ref<AddressableAudioSource> first = p.preview->nowAudioSource;
  p.w.world.StepFor(0.3);
  p.preview->SetPreviewSong(*p.LevelById("emberline"));
  ASSERT_NE(p.preview->nowAudioSource.Get(), first.Get());
  EXPECT_EQ(p.preview->nowAudioSource->Clip(), AddressableAudioSource::SongClipKey("emberline"));
  ASSERT_TRUE(p.w.world.StepUntil([&] { return p.preview->ClipLength() > 0; }, 600));
  p.w.world.StepFor(0.2 + 0.405 + 0.1);
  EXPECT_FALSE(first);
  p.preview->StopPreviewSong();
  EXPECT_EQ(p.preview->ClipLength(), -1) << "a play is refused once the preview stopped";
}

}  // namespace
}  // namespace qylvane
