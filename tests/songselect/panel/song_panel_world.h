// A booted game world (the song selection's, on the demo pack) with the song panel made from its
// template on a screen canvas of its own, beside a preview control, so that the panel is driven alone.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/audio/addressable_audio_source.h"
#include "core/audio/music_category.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_difference.h"
#include "engine/core/templates.h"
#include "songselect/panel/song_info_control.h"
#include "songselect/panel/song_info_template.h"
#include "songselect/results/last_result_store.h"
#include "songselect/scene/song_preview.h"
#include "tests/songselect/scene/level_select_world.h"
#include "ui/kit/node.h"

namespace qylvane::testing {

// The world is the first member, so it is booted before the constructor builds the screen in it.
// The host callbacks capture `this`, so the object has to stay where it was made.
class SongPanelWorld {
 public:
  static constexpr const char* kRoot = "Screen";

  SongPanelWorld() {
    screen = &w.world.Create(kRoot);
    kit::Node root(*screen);
    root.ScreenCanvas(kit::SortingLayer::Screen);
    root.Image("Background", kit::Fill(), kit::Theme::Game().colours.field);
    kit::Node holder = root.Child("Preview", false);
    auto& player = holder.Add<AddressableAudioSource>();
    player.category = std::string(MusicCategory::kName);
    preview = &root.Add<SongPreview>();
    preview->player = &player;
    engine::GameObject* made = engine::Instantiate(SongInfoTemplate::kKey, screen);
    EXPECT_TRUE(made);
    // `EXPECT_TRUE` reports a missing template but does not end the constructor, so the pointer
    // stays null and the wiring is skipped.
    panel = made ? made->GetComponent<SongInfoControl>() : nullptr;
    if (panel) {
      panel->previewControl = preview;
      // The host callbacks only count or record, so a test can tell what the panel asked for
      // without a scene that would act on it.
      panel->host.play = [this] { ++plays; };
      panel->host.setLowpass = [this](float v) { lowpass.push_back(v); };
      panel->host.classChanged = [this] { ++classChanges; };
      panel->host.stopLevelOverAnim = [this] { ++levelOverStops; };
    }
    w.world.Step();
  }

  std::shared_ptr<Level> LevelById(const std::string& id) const { return w.levels->GetLevelById(id); }

  // A copy of a catalogue level with one slot more, of class `className`.
  std::shared_ptr<Level> WithExtraSlot(const std::string& id, const std::string& className) const {
    // The copy has its own list of slots but shares the slots themselves with the catalogue level.
    // Adding to the list leaves the original as it was; changing an existing slot would not.
    auto level = std::make_shared<Level>(*LevelById(id));
    level->id = id + "." + className;
    auto chart = std::make_shared<ChartInfo>(*level->chartInfos.back()->chartInfo);
    // For "lumen" and "AT" the level becomes "lumen.AT" and the chart "chart.lumen.AT", so results
    // stored by chart id do not mix with those of the copied slot.
    chart->id = "chart." + level->id;
    chart->level = className;
    auto slot = std::make_shared<LevelDifference>(chart, std::map<std::string, engine::Color>{});
    slot->color = {0.9f, 0.3f, 0.5f, 1};
    level->chartInfos.push_back(slot);
    return level;
  }

  // Opens the panel on a song as a tap does: the preview first, then the panel.
  void Open(const std::shared_ptr<Level>& level) {
    preview->SetPreviewSong(*level);
    panel->SetData(level, false, true);
  }
  // Opens it and steps until the length is known.
  void OpenReady(const std::shared_ptr<Level>& level) {
    Open(level);
    // The wait ends when the routine stops, even if it failed, so a test that needs the length has
    // to check the text or the play button itself.
    EXPECT_TRUE(w.world.StepUntil([this] { return !panel->GetLengthRunning(); }, 900)) << "the song's length";
  }

  bool Tap(const std::string& path) {
    const bool tapped = w.ui.Tap(std::string(kRoot) + "/" + path);
    // The step follows even a tap that hit nothing, so time moves on by one frame with each call.
    w.world.Step();
    return tapped;
  }
  static engine::GameObject* Find(const std::string& path) {
    return engine::testing::WidgetDriver::Find(std::string(kRoot) + "/" + path);
  }
  static std::string TextAt(const std::string& path) {
    engine::GameObject* object = Find(path);
    engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string("<none>");
  }
  DifficultySelectorControl& Tab(int i) const { return *panel->difficultySelectors[static_cast<size_t>(i)]; }

  // Only the rate varies; the result is a clear whatever the rate. The counts add up: 301 hits, 4
  // bad and 15 missed make the 320 of `maxHit`.
  static LastResult SampleResult(float rate) {
    LastResult last;
    last.completeRate = rate;
    last.score = 912345;
    last.maxScore = 1000000;
    last.hit = 301;
    last.maxHit = 320;
    last.combo = 250;
    last.maxCombo = 320;
    last.bad = 4;
    last.miss = 15;
    last.early = 30;
    last.late = 12;
    last.isClear = true;
    // The record's picture test relies on these counts: the peak of 110 at index 9 gives the
    // tallest bar, 200 high, and the 40 at index 6 gives 40 * 180 / 110 + 20, about 85.5.
    last.judgeCount = {0, 1, 2, 4, 9, 20, 40, 70, 12, 110, 90, 12, 30, 14, 8, 3, 1, 0, 0};
    last.dateStr = "2026.12.27 11:30:00";
    return last;
  }

  LevelSelectWorld w;
  engine::GameObject* screen = nullptr;
  SongPreview* preview = nullptr;
  SongInfoControl* panel = nullptr;
  int plays = 0;
  int classChanges = 0;
  int levelOverStops = 0;
  std::vector<float> lowpass;
};

}  // namespace qylvane::testing
