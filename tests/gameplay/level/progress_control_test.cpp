/*
 * Runs a level frame by frame on a fake audio device and checks how its clock follows the song:
 * the lead-in and countdown, pause and resume, the end with its fade, and songs that cannot be
 * played. A test builds the level, steps until a state is reached, then compares the clock, the
 * song source and the level's times, and counts how often the controller hears that the level is
 * over. Frame counts rest on 64 frames a second and beats on two a second, so 192 frames are 3 s
 * and beat 8 falls at 4 s.
 */
#include "gameplay/level/progress_control.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/audio/addressable_audio_source.h"
#include "core/save/save_management.h"
#include "gameplay/judge/note_judge_control.h"
#include "tests/gameplay/level_fixture.h"

namespace qylvane::testing {
namespace {

using InLevel::Note;

class ProgressControlTest : public LevelFixture {
 protected:
  // Fills clock and song, so it has to run before a test uses either of them. With no notes given
  // there is nothing to judge, and the end depends on the song alone.
  LevelInformation& Play(double songSeconds, std::vector<Note> notes = {}) {
    ServeSong(songSeconds);
    InLevel::Line line;
    line.linePoints = {Point(0, 0, 0), Point(64, 0, 64)};
    line.notes = std::move(notes);
    LevelInformation& info = BuildLevel(MakeChart({line}));
    clock = info.progressControl.Get();
    song = info.audioSource.Get();
    return info;
  }
  // The condition is tested before each step, so one that already holds costs no frame, and once
  // more after the last step. Running out of frames returns false instead of failing, so callers
  // wrap it in ASSERT_TRUE.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  ProgressControl* clock = nullptr;
  AddressableAudioSource* song = nullptr;
};

TEST_F(ProgressControlTest, TheSongStartsAfterALeadInWhileTheFirstCountdownRuns) {
  LevelInformation& info = Play(8);
  // Loading: the clock waits for the song and its length.
  EXPECT_EQ(clock->nowTime(), -3.0);
  ASSERT_TRUE(StepUntil([&] { return clock->prepared; }));
  EXPECT_FLOAT_EQ(static_cast<float>(clock->offset()), -0.02f);
  EXPECT_TRUE(clock->isPlaying);
  EXPECT_TRUE(clock->prepareToPlay);

  Step();
  // The scheduled start runs the song time up through the lead-in.
  EXPECT_LT(info.nowRealTime, -2.9f);
  // The level time is the song position minus the offset, and the offset is -0.02, hence the plus.
  EXPECT_FLOAT_EQ(info.nowRealTime, static_cast<float>(song->time() + 0.02f));
  EXPECT_FLOAT_EQ(info.nowTime, info.nowRealTime * 2);

  // The countdown began with the song's first measured frame and lasts 3 s (192 frames); two have run.
  int frames = 0;
  // The limit of 400 keeps a countdown that never ends from hanging the test.
  while (clock->prepareToPlay && frames < 400) {
    Step();
    ++frames;
  }
  // 192 frames less the two that ran before this loop.
  EXPECT_EQ(frames, 190);
  EXPECT_TRUE(clock->isPlaying);
  StepFrames(64);
  // One second of frames after the countdown gives a level time of about 1 s, so the lead-in and
  // the countdown end together at time zero.
  EXPECT_GT(info.nowRealTime, 0.9f);
  EXPECT_LT(info.nowRealTime, 1.1f);
  EXPECT_NEAR(info.nowSyncedTime, info.nowRealTime, 0.05f);
}

TEST_F(ProgressControlTest, APlayOffsetBeyondTheFirstCountdownStillStartsTheSong) {
  LevelInformation& info = Play(8);
  // Longer than the 3 s countdown. After the 4 s stepped below the start is still not due, and a
  // countdown that ran on its own would be over by then.
  clock->playOffset = 5.0f;
  ASSERT_TRUE(StepUntil([&] { return info.loadOver && song->ClipLength() > 0; }));
  StepFrames(64 * 4);
  EXPECT_FALSE(clock->prepared);
  EXPECT_TRUE(clock->prepareToPlay) << "the countdown waits for the start";
  ASSERT_TRUE(StepUntil([&] { return !clock->prepareToPlay; }));
  EXPECT_TRUE(clock->prepared);
  ASSERT_TRUE(StepUntil([&] { return info.nowRealTime > 1.0f; }, 64 * 8));
  EXPECT_TRUE(clock->isPlaying);
}

TEST_F(ProgressControlTest, APauseFreezesTheTimesAndAResumeCountsDownFromWhereItStopped) {
  LevelInformation& info = Play(8);
  ASSERT_TRUE(StepUntil([&] { return !clock->prepareToPlay && info.nowRealTime > 1.0f; }));
  clock->Play(true);  // already playing
  EXPECT_FALSE(clock->prepareToPlay);

  clock->Play(false);
  EXPECT_FALSE(clock->isPlaying);
  EXPECT_FALSE(song->IsPlaying());
  clock->Play(false);  // already paused
  const float pausedAt = info.nowRealTime;
  StepFrames(32);
  EXPECT_EQ(info.nowRealTime, pausedAt);

  clock->Play(true);
  EXPECT_TRUE(clock->prepareToPlay);
  EXPECT_FALSE(clock->prepared);
  // The pause position is on the song's scale, so the offset is added back to the level time.
  EXPECT_DOUBLE_EQ(clock->pauseTime(), clock->nowTime() + clock->offset());
  const double resumeFrom = clock->pauseTime();
  Step();
  EXPECT_TRUE(clock->prepared);
  EXPECT_NEAR(song->StartTime(), resumeFrom, 0.001);
  // Neither call may disturb a countdown that is running: the pause position stays and the
  // countdown goes on.
  clock->Play(true);  // during the countdown
  clock->Play(false);
  EXPECT_DOUBLE_EQ(clock->pauseTime(), resumeFrom);
  EXPECT_TRUE(clock->prepareToPlay);

  // Frozen for the whole countdown, then the song plays on from the pause position.
  StepFrames(190);
  EXPECT_FALSE(clock->isPlaying);
  EXPECT_EQ(info.nowRealTime, pausedAt);
  // One step has run since the resume and 190 more after it, so this is frame 192, the one that
  // completes the countdown.
  Step();
  EXPECT_TRUE(clock->isPlaying);
  StepFrames(32);
  EXPECT_GE(info.nowRealTime, pausedAt);
  EXPECT_LT(info.nowRealTime, pausedAt + 0.5f);
}

TEST_F(ProgressControlTest, TheRunEndsOnceNearTheSongsEndAndTheMusicFadesThenFallsSilent) {
  LevelInformation& info = Play(2);
  ASSERT_TRUE(StepUntil([&] { return info.levelOver; }));
  EXPECT_GT(static_cast<float>(clock->offset() + clock->nowTime()), 1.9f);
  EXPECT_EQ(controller->levelOverCalls, 1);
  // The leave time already counts the frame that ended the run, so 63 more frames bring it to
  // exactly 1 s.
  EXPECT_EQ(clock->leaveTime(), 1.0f / 64);

  StepFrames(63);
  EXPECT_EQ(clock->leaveTime(), 1.0f);
  // The fade is (2.5 - leaveTime) * 0.5 / 2.5 of the music volume: 1.5 * 0.2 = 0.3 here and 1.0 *
  // 0.2 = 0.2 at 1.5 s. One frame past 1.5 s it drops to zero.
  EXPECT_FLOAT_EQ(song->Volume(), 0.3f);
  StepFrames(32);
  EXPECT_EQ(clock->leaveTime(), 1.5f);
  EXPECT_FLOAT_EQ(song->Volume(), 0.2f);
  Step();
  EXPECT_EQ(song->Volume(), 0.0f);

  // After the end the level scrolls on with the frame clock, and the controller is told only once.
  const float before = info.nowRealTime;
  StepFrames(64);
  EXPECT_FLOAT_EQ(info.nowRealTime, before + 1.0f);
  EXPECT_EQ(controller->levelOverCalls, 1);
}

TEST_F(ProgressControlTest, TheEndWaitsForAHeldHold) {
  LevelInformation& info = Play(2);
  // Set by hand to act as a hold still being judged. The clock then passes the 1.9 s mark by half
  // a second without ending the run.
  info.noteJudgeControl->holdOnJudgeCount = 1;
  ASSERT_TRUE(StepUntil([&] { return clock->offset() + clock->nowTime() > 1.9; }));
  StepFrames(32);
  EXPECT_FALSE(info.levelOver);
  EXPECT_EQ(controller->levelOverCalls, 0);

  info.noteJudgeControl->holdOnJudgeCount = 0;
  Step();
  EXPECT_TRUE(info.levelOver);
  EXPECT_EQ(controller->levelOverCalls, 1);
}

TEST_F(ProgressControlTest, ACrashedRunEndsAtOnceWithNotesLeft) {
  LevelInformation& info = Play(8, {MakeNote(Note::kTap, 8.0f, 8.0f)});
  ASSERT_TRUE(StepUntil([&] { return info.nowRealTime > 1.0f; }));
  ASSERT_FALSE(info.noteJudgeControl->NothingLeftToJudge());
  info.levelOver = true;
  Step();
  // levelOver alone does not tell the controller while the tap at 4 s is unjudged; crashed lifts
  // that wait.
  EXPECT_EQ(controller->levelOverCalls, 0);  // an early end without a crash still waits for the notes

  info.crashed = true;
  Step();
  EXPECT_EQ(controller->levelOverCalls, 1);
  // One frame is about 0.016 s and two are 0.031 s, so the leave time began with the crash and not
  // when levelOver was set.
  EXPECT_LT(clock->leaveTime(), 0.02f);
}

TEST_F(ProgressControlTest, ASongThatFailsToLoadEndsTheRunThroughTheFailurePath) {
  // Built by hand because Play would serve a song that loads. The tap is left unjudged, so the
  // failure ends the run without waiting for notes.
  FailSong();
  InLevel::Line line;
  line.linePoints = {Point(0, 0, 0), Point(4, 0, 4)};
  line.notes = {MakeNote(Note::kTap, 2.0f, 2.0f)};
  LevelInformation& info = BuildLevel(MakeChart({line}));
  clock = info.progressControl.Get();
  ASSERT_TRUE(StepUntil([&] { return info.levelOver; }, 64));
  EXPECT_TRUE(info.songFailed);
  EXPECT_EQ(controller->levelOverCalls, 1);
  EXPECT_TRUE(world.log().ContainsSubstring("cannot be played; the level ends"));

  // Pausing and resuming after the failure must neither prepare the song again nor report a second
  // end.
  clock->Play(false);
  clock->Play(true);
  StepFrames(64);
  EXPECT_EQ(controller->levelOverCalls, 1);
  EXPECT_FALSE(clock->prepared);
}

TEST_F(ProgressControlTest, ASongTheDeviceCannotDecodeEndsTheRunThroughTheFailurePath) {
  ServeSong(8);
  engine::testing::FakeAudioDevice::CueSheetScript undecodable;
  undecodable.fail = true;
  // Scripted under the song's own key after ServeSong, so here the song is served and it is the
  // device that fails on it.
  rig.device()->ScriptCueSheet(LevelRig::kSongKey, undecodable);
  InLevel::Line line;
  line.linePoints = {Point(0, 0, 0), Point(4, 0, 4)};
  line.notes = {MakeNote(Note::kTap, 2.0f, 2.0f)};
  LevelInformation& info = BuildLevel(MakeChart({line}));
  ASSERT_TRUE(StepUntil([&] { return info.levelOver; }, 64));
  EXPECT_TRUE(info.songFailed);
  EXPECT_EQ(controller->levelOverCalls, 1);
  EXPECT_TRUE(world.log().ContainsSubstring("cannot be played; the level ends"));
  EXPECT_FALSE(info.progressControl->prepared);
}

// The song clock runs on past the clip in silence, so notes after the clip's end fall due as misses
// and the run ends.
TEST_F(ProgressControlTest, NotesPastTheClipsEndAreMissedAndTheRunEnds) {
  // The clip ends at 2 s, which is beat 4, while the tap is due at 3 s and the hold begins at 3.5
  // s.
  LevelInformation& info =
      Play(2, {MakeNote(Note::kTap, 6.0f, 6.0f), MakeNote(Note::kHold, 7.0f, 7.0f, {9.0f, 0.0f, 9.0f})});
  ASSERT_TRUE(StepUntil([&] { return info.levelOver; }, 64 * 20));
  EXPECT_EQ(controller->levelOverCalls, 1);
  ASSERT_GE(controller->judgements.size(), 2u);
  for (const auto& [type, deltaTime] : controller->judgements) EXPECT_EQ(type, JudgeType::Miss);
  // The level clock went past the last note on the song clock, not on a clock of its own.
  EXPECT_GT(info.nowSyncedTime, 3.5f);
  EXPECT_NEAR(info.nowSyncedTime, info.nowRealTime, 0.05f);
}

TEST_F(ProgressControlTest, TheEndFadeStartsFromTheMusicVolume) {
  // Saved before Play builds the level, so the volume is in place from the start.
  SaveManagement::Current().SaveFloat(ProgressControl::kMusicVolumeKey, 0.8f);
  LevelInformation& info = Play(2);
  ASSERT_TRUE(StepUntil([&] { return info.levelOver; }));
  // The first faded frame: 0.8 * 2.484 * 0.2 is about 0.397, so the volume halves at once and
  // falls evenly from there. The later values are the 0.3 and 0.2 of full volume times 0.8.
  EXPECT_FLOAT_EQ(song->Volume(), 0.8f * (2.5f - 1.0f / 64) * 0.5f / 2.5f);
  StepFrames(63);
  EXPECT_FLOAT_EQ(song->Volume(), 0.24f);
  StepFrames(32);
  EXPECT_FLOAT_EQ(song->Volume(), 0.16f);
  Step();
  EXPECT_EQ(song->Volume(), 0.0f);
}

TEST_F(ProgressControlTest, MutedMusicStaysSilentThroughTheEndFade) {
  SaveManagement::Current().SaveFloat(ProgressControl::kMusicVolumeKey, 0.0f);
  LevelInformation& info = Play(2);
  // Checks each frame until the leave time is past the 1.5 s where the fade ends. A fade that
  // ignored the saved volume would show up as about 0.5 on its first frame.
  for (int i = 0; i < 64 * 10 && clock->leaveTime() < 1.6f; ++i) {
    Step();
    ASSERT_EQ(song->Volume(), 0.0f) << "frame " << i << (info.levelOver ? ", after the end" : "");
  }
  // Shows that the loop reached the end of the run and did not just use up its 640 frames.
  EXPECT_TRUE(info.levelOver);
}

}  // namespace
}  // namespace qylvane::testing
