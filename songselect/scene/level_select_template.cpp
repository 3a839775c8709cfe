#include "songselect/scene/level_select_template.h"

#include "core/audio/addressable_audio_source.h"
#include "core/audio/music_category.h"
#include "core/text/multi_language_service.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "songselect/lock/unlock_song_info_control.h"
#include "songselect/lock/unlock_song_info_template.h"
#include "songselect/scene/level_select_control.h"
#include "songselect/scene/song_preview.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

constexpr float kPanelWidth = 960;
// The panels' backdrop leaves the top row free, so that back and settings stay at hand over a panel.
constexpr float kTopRow = 200;

void BuildHeader(kit::Node& root, LevelSelectControl& screen, const kit::Theme& theme) {
  root.Button("Back", kit::TopLeft({40, -60}, {220, 110}), theme.Quiet(), "Back")
      .OnClick(screen, [](LevelSelectControl& s) { s.Back(); });
  root.Button("Settings", kit::TopRight({-40, -60}, {260, 110}), theme.Quiet(), "Settings")
      .OnClick(screen, &LevelSelectControl::OpenSettings);
  root.Button("DiscPrev", kit::TopLeft({40, -220}, {140, 140}), theme.Quiet(), "<")
      .OnClick(screen, &LevelSelectControl::ChangeDisc, false);
  root.Label("DiscName", kit::Top({0, -220}, {680, 140}), theme.Title().OneLine()).Bind(screen.discName);
  root.Button("DiscNext", kit::TopRight({-40, -220}, {140, 140}), theme.Quiet(), ">")
      .OnClick(screen, &LevelSelectControl::ChangeDisc, true);
}

void BuildSongPanel(kit::Node& root, LevelSelectControl& screen, const kit::Theme& theme) {
  kit::Node holder = root.Child("SongPanel", kit::Fill(0, 0, 0, kTopRow), false).Bind(screen.songPanel);
  kit::Node panel =
      holder.PanelWithBackdrop(kit::Centre({0, 0}, {kPanelWidth, 1240}), theme.colours.panel, theme.colours.backdrop);
  screen.songInfoPanel = &panel.object();
  panel.Label("Title", kit::TopStretch({0, -60}, {-120, 100}), theme.Title().Size(64)).Bind(screen.songTitle);
  panel.Label("Artist", kit::TopStretch({0, -170}, {-120, 70}), theme.Body()).Bind(screen.songArtist);
  panel.Child("Difficulties", kit::TopStretch({0, -290}, {-120, 130})).Bind(screen.difficultyRow);
  const kit::TextStyle line = theme.Plain(theme.fonts.body).Align(engine::TextAnchor::MiddleLeft);
  panel.Label("Best", kit::TopStretch({0, -480}, {-120, 70}), line).Bind(screen.bestLine);
  panel.Label("Last", kit::TopStretch({0, -570}, {-120, 70}), line.Colour(theme.colours.dim)).Bind(screen.lastLine);
  panel.Label("Result", kit::TopStretch({0, -700}, {-120, 160}), theme.Plain(48)).Bind(screen.resultLine);
  panel.Button("Play", kit::Bottom({0, 230}, {600, 150}), theme.Accent(), "Play")
      .OnClick(screen, &LevelSelectControl::PlayLevel);
  panel.Button("Close", kit::Bottom({0, 60}, {600, 120}), theme.Quiet(), "Close")
      .OnClick(screen, &LevelSelectControl::StartCloseInfo);
}

void BuildLockedPanel(kit::Node& root, LevelSelectControl& screen, const kit::Theme& theme) {
  kit::Node holder = root.Child("LockedPanel", kit::Fill(0, 0, 0, kTopRow), false).Bind(screen.lockedPanel);
  UnlockSongInfoControl& locked = UnlockSongInfoTemplate::Build(holder, kit::Centre({0, 0}, {kPanelWidth, 1240}));
  kit::Node panel(locked.gameObject());
  screen.unlockSongInfoPanel = &panel.object();
  screen.unlockSongInfoControl = &locked;
  screen.lockedTitle = locked.musicName;
  panel.Button("Close", kit::Bottom({0, 60}, {600, 120}), theme.Quiet(), "Close")
      .OnClick(screen, &LevelSelectControl::StartCloseInfo);
}

void BuildPreview(kit::Node& root, LevelSelectControl& screen) {
  // Made inactive, so that the player wakes with its category set.
  kit::Node holder = root.Child("Preview", false);
  auto& player = holder.Add<AddressableAudioSource>();
  player.category = std::string(MusicCategory::kName);
  player.needClipLength = true;
  player.clipLoop = true;
  auto& preview = root.Add<SongPreview>();
  preview.player = player;
  screen.previewControl = preview;
}

void BuildCutIn(LevelSelectControl& screen, const kit::Theme& theme) {
  engine::GameObject& object = engine::World::Current().Create(LevelSelectTemplate::kCutInRoot);
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Play);
  screen.cutIn = &object;
  screen.cutInColor.push_back(&root.Image("Colour", kit::Fill(), theme.colours.accent, true).Get<engine::Image>());
  kit::Node band = root.Image("Band", kit::MiddleStretch({0, 0}, {0, 720}), theme.colours.panel);
  band.Label("SongName", kit::TopStretch({0, -80}, {-160, 140}), theme.Title().Size(84).OneLine())
      .Bind(screen.cutInSongName);
  band.Label("Artist", kit::TopStretch({0, -230}, {-160, 80}), theme.Plain(48)).Bind(screen.cutInArtist);
  band.Label("Illustrator", kit::BottomStretch({0, 170}, {-160, 70}), theme.Body()).Bind(screen.cutInIllustrator);
  band.Label("ChartDesigner", kit::BottomStretch({0, 80}, {-160, 70}), theme.Body()).Bind(screen.cutInChartDesigner);
  screen.cutInColor.push_back(
      &band.Image("Stripe", kit::TopStretch({0, 0}, {0, 16}), theme.colours.accent).Get<engine::Image>());
  object.SetActive(false);
}

}  // namespace

void LevelSelectTemplate::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  auto& screen = root.Add<LevelSelectControl>();
  root.Image("Background", kit::Fill(), theme.colours.field);
  // The grid fills the screen, centred on it as its motion needs; the header's band lies over it and
  // keeps the touches that land there.
  root.Child("Grid", kit::Fill()).Bind(screen.gridHolder);
  root.Image("Header", kit::TopStretch({0, 0}, {0, kTopRow + 180}), theme.colours.field, true);
  BuildHeader(root, screen, theme);
  BuildSongPanel(root, screen, theme);
  BuildLockedPanel(root, screen, theme);
  BuildPreview(root, screen);
  BuildCutIn(screen, theme);
}

void LevelSelectTemplate::Register() {
  engine::Templates::Current().Register(kKey, [](engine::GameObject& root) { Build(root); });
  engine::SceneLoader::Current().Register(LevelSelectControl::kSceneName, [] {
    engine::GameObject& root = engine::World::Current().Create(LevelSelectControl::kSceneName);
    Build(root);
  });
}

}  // namespace qylvane
