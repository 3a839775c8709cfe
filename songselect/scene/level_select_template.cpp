/*
 * Builds the song selection screen in code and wires its parts together. Build() puts one
 * LevelSelectControl on the root and hands it to the helper functions, which make the nodes, store
 * them in the control's fields and bind button clicks to its methods. Panels and the after-play
 * presentation talk back through callbacks set here. The order counts, since BuildSongPanel()
 * copies the previewControl that BuildPreview() sets. Register() offers the same Build() as a
 * template and as a scene.
 */
#include "songselect/scene/level_select_template.h"

#include "core/audio/addressable_audio_source.h"
#include "core/audio/music_category.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "menu/main/main_menu_access.h"
#include "songselect/lock/unlock_song_info_control.h"
#include "songselect/lock/unlock_song_info_template.h"
#include "songselect/mods/mods_template.h"
#include "songselect/panel/song_info_control.h"
#include "songselect/panel/song_info_template.h"
#include "songselect/results/after_play_presentation.h"
#include "songselect/scene/level_select_control.h"
#include "songselect/scene/song_preview.h"
#include "ui/events/event_trigger.h"
#include "ui/kit/bound.h"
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
  // The arrows take 40 + 140 at each side of the 1080 width, which leaves 720; the 680 wide name
  // keeps 20 clear of each.
  root.Label("DiscName", kit::Top({0, -220}, {680, 140}), theme.Title().OneLine()).Bind(screen.discName);
  root.Button("DiscNext", kit::TopRight({-40, -220}, {140, 140}), theme.Quiet(), ">")
      .OnClick(screen, &LevelSelectControl::ChangeDisc, true);
}

// Makes the song panel inside a holder that starts inactive, then links the panel, the screen and
// the after-play presentation to one another.
void BuildSongPanel(kit::Node& root, LevelSelectControl& screen, const kit::Theme& theme) {
  kit::Node holder = root.Child("SongPanel", kit::Fill(), false).Bind(screen.songPanel);
  engine::GameObject* made = engine::Instantiate(SongInfoTemplate::kKey, &holder.object());
  SongInfoControl* info = made ? made->GetComponent<SongInfoControl>() : nullptr;
  // On this path songInfoControl, songInfoPanel and afterPlay stay unset while the rest of the
  // screen is still built, so code that uses them has to allow for that.
  if (!info) {
    engine::Log::Error("The song selection cannot make its song panel");
    return;
  }
  screen.songInfoControl = info;
  info->previewControl = screen.previewControl;
  info->host.play = kit::Bound(screen, &LevelSelectControl::PlayLevel);
  info->host.classChanged = kit::Bound(screen, &LevelSelectControl::RefreshLevelItemProgressDisplay);
  info->host.setLowpass = kit::Bound(screen, &LevelSelectControl::SetLowpassCof);
  // The close button and the mods go on the direct child named "Panel". The name has to match the
  // one SongInfoTemplate gives it; without a match both are skipped and songInfoPanel is null.
  engine::GameObject* panel = nullptr;
  for (engine::GameObject* child : made->children())
    if (child->name() == "Panel") panel = child;
  screen.songInfoPanel = panel;
  if (panel) {
    kit::Node(*panel)
        .Button("Close", kit::BottomLeft({30, 60}, {140, 150}), theme.Quiet().LabelSize(34), "Close")
        .OnClick(screen, &LevelSelectControl::StartCloseInfo);
    // The mods ride on the song panel.
    if (!engine::Instantiate(ModsTemplate::kPanelKey, panel))
      engine::Log::Error("The song selection cannot make its mods panel");
  }

  // The presentation after a play runs over the panel; its dot displays are made beside it.
  auto& show = root.Add<AfterPlayPresentation>();
  // The links run both ways: the presentation gets the song panel to work on, and the panel gets a
  // callback that stops the presentation.
  screen.afterPlay = &show;
  show.songPanel = info;
  show.displayParent = &holder.object();
  info->host.stopLevelOverAnim = kit::Bound(show, &AfterPlayPresentation::StopLevelOverAnim);
  show.host.setLowpass = kit::Bound(screen, &LevelSelectControl::SetLowpassCof);
  // The callback holds a Ref, not the bare reference, and tests it on each call, so it answers
  // null when the screen is no longer there.
  show.host.selectedLevel = [ref = engine::Ref<LevelSelectControl>(&screen)] {
    return ref ? ref->SelectedLevel : nullptr;
  };
  // The level passed in is dropped, because the screen's refresh takes no argument.
  show.host.refreshTile =
      kit::Bound(screen, [](LevelSelectControl& s, const Level&) { s.RefreshLevelItemProgressDisplay(); });
  // The menu is looked up at each call instead of being kept, and nothing happens when there is no
  // menu or it has no events.
  show.host.uiAppear = [] {
    if (menu::MainMenuAccess* menu = menu::MainMenuAccess::Current())
      if (EventTrigger* events = menu->uiAppear()) events->StartEvents();
  };
}

// The holder is 1920 - 200 = 1720 high, so the centred 960 x 1240 panel has 240 free above and
// below it and 60 at each side.
void BuildLockedPanel(kit::Node& root, LevelSelectControl& screen, const kit::Theme& theme) {
  kit::Node holder = root.Child("LockedPanel", kit::Fill(0, 0, 0, kTopRow), false).Bind(screen.lockedPanel);
  UnlockSongInfoControl& locked = UnlockSongInfoTemplate::Build(holder, kit::Centre({0, 0}, {kPanelWidth, 1240}));
  kit::Node panel(locked.gameObject());
  screen.unlockSongInfoPanel = &panel.object();
  screen.unlockSongInfoControl = &locked;
  screen.lockedTitle = locked.musicName;
  // Both panels' close buttons call StartCloseInfo(), so that method has to serve whichever panel
  // is open.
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
  // SongPreview goes on the root and not on the inactive holder: its Update() must run, and the
  // sources it makes become children of its own object.
  auto& preview = root.Add<SongPreview>();
  preview.player = player;
  screen.previewControl = preview;
}

// Makes the cut-in as a separate root with its own canvas, so deactivating the screen's root does
// not hide it; the control reaches it through the fields set here.
void BuildCutIn(LevelSelectControl& screen, const kit::Theme& theme) {
  engine::GameObject& object = engine::World::Current().Create(LevelSelectTemplate::kCutInRoot);
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Play);
  screen.cutIn = &object;
  // The last argument is true, as on the header band, so the full-screen image keeps touches from
  // the screen below. cutInColor holds this image first and the band's stripe second.
  screen.cutInColor.push_back(&root.Image("Colour", kit::Fill(), theme.colours.accent, true).Get<engine::Image>());
  kit::Node band = root.Image("Band", kit::MiddleStretch({0, 0}, {0, 720}), theme.colours.panel);
  band.Label("SongName", kit::TopStretch({0, -80}, {-160, 140}), theme.Title().Size(84).OneLine())
      .Bind(screen.cutInSongName);
  band.Label("Artist", kit::TopStretch({0, -230}, {-160, 80}), theme.Plain(48)).Bind(screen.cutInArtist);
  band.Label("Illustrator", kit::BottomStretch({0, 170}, {-160, 70}), theme.Body()).Bind(screen.cutInIllustrator);
  band.Label("ChartDesigner", kit::BottomStretch({0, 80}, {-160, 70}), theme.Body()).Bind(screen.cutInChartDesigner);
  screen.cutInColor.push_back(
      &band.Image("Stripe", kit::TopStretch({0, 0}, {0, 16}), theme.colours.accent).Get<engine::Image>());
  // Switched off only once complete; it stays hidden until it is activated.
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
  // The band is 380 high and so covers both header rows: the disc row starts 220 down and is 140
  // high, ending at 360.
  root.Image("Header", kit::TopStretch({0, 0}, {0, kTopRow + 180}), theme.colours.field, true);
  BuildHeader(root, screen, theme);
  // The preview first: the song panel reads its length from it.
  BuildPreview(root, screen);
  BuildSongPanel(root, screen, theme);
  BuildLockedPanel(root, screen, theme);
  BuildCutIn(screen, theme);
}

// The template builds on a root it is given, while the scene creates its own root first. Either
// way Build() also creates a cut-in root.
void LevelSelectTemplate::Register() {
  engine::Templates::Current().Register(kKey, [](engine::GameObject& root) { Build(root); });
  engine::SceneLoader::Current().Register(LevelSelectControl::kSceneName, [] {
    engine::GameObject& root = engine::World::Current().Create(LevelSelectControl::kSceneName);
    Build(root);
  });
}

}  // namespace qylvane
