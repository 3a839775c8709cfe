/*
 * Builds the settings scene in code and hands each part the screen drives to SettingsPanelControl
 * through its references. Build adds the screen component first, then the backdrop, the
 * falling-note preview, the panel with its sections, the exit icon, the intro fade and the sounds;
 * siblings made later draw over earlier ones. The starting alphas and active flags match the
 * screen's default state, panel open and manual calibration chosen, so the two have to change
 * together. Register only stores the builders, and nothing is created until a template or the
 * scene is asked for.
 */
#include "frontend/settings/settings_template.h"

#include <string>

#include "core/audio/addressable_audio_source.h"
#include "core/text/multi_language_service.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "frontend/settings/settings_offset_dot_move_control.h"
#include "frontend/settings/settings_panel_control.h"
#include "frontend/settings/settings_slider.h"
#include "frontend/settings/time_compatibility_control.h"
#include "songselect/discs/round_sprite.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

// The panel hangs from the top edge; its bottom is 508 units down when open, 169 when folded.
constexpr float kPanelHeight = 1100;
// The three slider rows have their bottoms at 30, 150 and 270, one row height apart, so they stack
// without a gap; a new height needs new bottoms.
constexpr float kRow = 120;
// Two sections with a gap of 40 take 2 * 383 + 40 = 806 units, the width shared by the sections,
// the compatibility row and the drag dead zone.
constexpr float kSectionWidth = 383;

std::string Text(const char* key) { return MultiLanguageService::GetLocaleText(key); }

// Makes the holder inactive and activates it only once the clip and loop flag are set, so the
// source never goes active half configured.
AddressableAudioSource& Sound(const kit::Node& parent, const char* name, const char* clip, bool loop) {
  kit::Node holder = parent.Child(name, false);
  auto& source = holder.Add<AddressableAudioSource>();
  source.clipKey = clip;
  source.clipLoop = loop;
  holder.Active(true);
  return source;
}

// One slider row: its name, value text, fill bar and the minus and plus buttons.
SettingsSlider& SliderRow(const kit::Node& parent, const char* name, float bottom, const char* labelKey, int32_t max,
                          engine::Ref<engine::Text>& valueText, engine::Ref<engine::Image>& fill,
                          const kit::Theme& theme) {
  kit::Node row = parent.Child(name, kit::BottomStretch({0, bottom}, {-80, kRow}));
  auto& slider = row.Add<SettingsSlider>();
  slider.max = max;
  slider.steps = 10;
  row.Label("Label", kit::Left({0, 10}, {330, 70}).Pivot({0, 0.5f}),
            theme.Plain(40).Align(engine::TextAnchor::MiddleLeft).OneLine(), Text(labelKey));
  row.Label("Value", kit::Left({340, 10}, {260, 80}).Pivot({0, 0.5f}),
            theme.Title().Rich().Align(engine::TextAnchor::MiddleLeft).OneLine())
      .Bind(valueText);
  // The bar is 240 narrower than the row and shifted left by half of that, so it starts at the
  // row's left edge and stops 240 short of the right one, where the two buttons and their gap take
  // 220.
  kit::Node bar = row.Image("Bar", kit::BottomStretch({-120, 6}, {-240, 10}), engine::Color{1, 1, 1, 0.15f});
  kit::Node fillNode = bar.Image("Fill", kit::Fill(), theme.colours.accent).Bind(fill);
  engine::Image& image = fillNode.Get<engine::Image>();
  image.SetType(engine::ImageType::Filled);
  image.SetFillMethod(engine::FillMethod::Horizontal);
  kit::Node minus = row.Button("Minus", kit::Right({-120, 10}, {100, 100}).Pivot({1, 0.5f}), theme.Quiet(), "-");
  kit::Node plus = row.Button("Plus", kit::Right({0, 10}, {100, 100}).Pivot({1, 0.5f}), theme.Quiet(), "+");
  // The buttons get no click handler here: the slider tests touches against these two rects
  // itself, and a handler that also stepped the value would count a tap twice.
  slider.minusCollider = &minus.rect();
  slider.plusCollider = &plus.rect();
  return slider;
}

void BuildPanel(const kit::Node& root, SettingsPanelControl& screen, const kit::Theme& theme) {
  kit::Node moving = root.Child("SettingsPanel", kit::Fill());
  screen.settingsPanel = &moving.rect();
  // The pivot is on the bottom edge, so the panel's vertical position is that of its lower edge.
  // Open at -508, the other 1100 - 508 = 592 units reach above the screen, which leaves no gap at
  // the top when the panel is pulled down a little.
  kit::Node panel =
      moving.Image("Panel", kit::Top({0, -508}, {1080, kPanelHeight}).Pivot({0.5f, 0}), theme.colours.panel, true);
  screen.panelRect = &panel.rect();
  panel.Image("Edge", kit::BottomStretch({0, 0}, {0, 6}), theme.colours.white).Bind(screen.panelBG);
  panel.Image("Handle", kit::Bottom({0, 18}, {160, 14}), theme.colours.dim).Bind(screen.toggleRect);

  kit::Node expanded = panel.Child("Expanded", kit::Fill());
  // The open and folded contents lie on the same panel and are told apart by their groups: this
  // one starts at 1 and the collapsed one at 0, in line with expand being true.
  screen.expandedCanvasGroup = &expanded.AddGroup(1);
  expanded.Button("Back", kit::BottomLeft({40, 400}, {200, 90}), theme.Quiet(), Text("settings.back"))
      .OnClick(screen, [](SettingsPanelControl& s) { s.Back(); });
  expanded.Label("Title", kit::Bottom({0, 400}, {500, 90}), theme.Title().OneLine(), Text("settings.title"));
  screen.speedSlider =
      &SliderRow(expanded, "Speed", 270, "settings.speed", 90, screen.speedText, screen.speedFill, theme);
  screen.hitFXVolumeSlider = &SliderRow(expanded, "HitFXVolume", 150, "settings.hitFXVolume", 200,
                                        screen.hitFXVolumeText, screen.hitFXVolumeFill, theme);
  // Above 100 % a second fill runs over the first.
  kit::Node loud =
      expanded.Find("HitFXVolume/Bar").Image("Fill2", kit::Fill(), theme.colours.gold).Bind(screen.hitFXVolumeFill2);
  // A later child of the same bar, it covers the first fill where both are drawn, and it needs the
  // same horizontal fill type to run along with it.
  loud.Get<engine::Image>().SetType(engine::ImageType::Filled);
  loud.Get<engine::Image>().SetFillMethod(engine::FillMethod::Horizontal);
  // SliderRow has to bind a fill, but the screen keeps none for the offset, so this local
  // reference serves only to reach the bar and hide it.
  engine::Ref<engine::Image> offsetFill;
  screen.judgeOffsetSlider =
      &SliderRow(expanded, "JudgeOffset", 30, "settings.judgeOffset", 1000, screen.judgeOffsetText, offsetFill, theme);
  // The offset row shows the dots where the other rows show a fill.
  offsetFill->gameObject().parent()->SetActive(false);
  kit::Node dots = expanded.Child("OffsetDots", kit::BottomLeft({580, 50}, {20, 100}));
  auto& dotMove = dots.Add<SettingsOffsetDotMoveControl>();
  kit::Node column = dots.Child("Column", kit::Fill());
  dotMove.rectTransform = &column.rect();
  // The third dot is the brightest and its neighbours fade out on both sides; the sixth, 80 units
  // down, starts fully transparent.
  const float alphas[] = {0.2f, 0.6f, 1, 0.6f, 0.2f, 0};
  for (size_t i = 0; i < 6; ++i) {
    engine::Color c = theme.colours.accent;
    c.a = alphas[i];
    kit::Node dot = column.Image("Dot" + std::to_string(i), kit::Top({0, -16.0f * static_cast<float>(i)}, {10, 10}), c);
    dot.Get<engine::Image>().SetSprite(RoundSprite::Dot());
    dotMove.dots[i] = &dot.Get<engine::Image>();
  }
  screen.offsetDotMoveControl = dotMove;

  kit::Node collapsed = panel.Child("Collapsed", kit::BottomStretch({0, 30}, {-80, 110}));
  screen.collapsedCanvasGroup = &collapsed.AddGroup(0, false);
  const kit::TextStyle line = theme.Title().Rich().OneLine();
  collapsed.Label("Speed", kit::Left({0, 0}, {300, 100}).Pivot({0, 0.5f}), line).Bind(screen.speedTextCollapsed);
  collapsed.Label("HitFXVolume", kit::Centre({0, 0}, {300, 100}), line).Bind(screen.hitFXVolumeTextCollapsed);
  collapsed.Label("JudgeOffset", kit::Right({0, 0}, {300, 100}).Pivot({1, 0.5f}), line)
      .Bind(screen.judgeOffsetTextCollapsed);

  // The two sections hang under the panel's bottom edge, side by side.
  kit::Node sections = panel.Child("Sections", kit::Bottom({0, -16}, {2 * kSectionWidth + 40, 0}).Pivot({0.5f, 1}));
  // The height of 292 is the open size: 90 for the button with its margins, 192 for the contents
  // and 10 below them.
  kit::Node calibrate = sections.Image("Calibrate", kit::TopLeft({0, 0}, {kSectionWidth, 292}), theme.colours.panel);
  screen.calibrateRect = &calibrate.rect();
  screen.calibrateCanvasGroup = &calibrate.AddGroup(1);
  // Start, Apply and Retry share one handler and differ only in the index they pass, 0, 1 and 2,
  // so these numbers must agree with ClickCalibrateButton.
  calibrate.Button("Start", kit::TopStretch({0, -10}, {-20, 70}), theme.Accent(), Text("settings.start"))
      .OnClick(screen, &SettingsPanelControl::ClickCalibrateButton, 0)
      .Bind(screen.calibrateButton);
  // The label is found by its path, so renaming the button breaks this lookup; the automatic and
  // compatibility buttons are read the same way.
  screen.calibrateButtonText = &calibrate.Find("Start/Label").Get<engine::Text>();
  kit::Node contents = calibrate.Child("Contents", kit::Fill(10, 10, 10, 90));
  screen.calibrateContentsCanvasGroup = &contents.AddGroup(1);
  // The count has to equal OffsetCalibration::kBeats, the size of calibrateNums. Labels 90 apart
  // and 88 wide end at 3 * 90 + 88 = 358, inside the 363 units of the contents.
  for (size_t i = 0; i < 4; ++i) {
    contents
        .Label("Beat" + std::to_string(i), kit::TopLeft({static_cast<float>(i) * 90.0f, -8}, {88, 52}),
               theme.Plain(34).Rich().OneLine(), "--")
        .Bind(screen.calibrateNums[i]);
  }
  // Between the beats and the two buttons, clear of both.
  contents.Label("Result", kit::Top({0, -62}, {300, 64}), theme.Title().Rich().OneLine())
      .Bind(screen.calibrateResultNum);
  // Starts inactive, as there is no result to apply yet. The two buttons take 350 of the 363 units
  // of width, which leaves 13 between them.
  kit::Node two =
      contents.Child("ApplyRetry", kit::BottomStretch({0, 0}, {0, 60}), false).Bind(screen.calibrateTwoButtonGroup);
  two.Button("Apply", kit::BottomLeft({0, 0}, {175, 60}), theme.Accent().LabelSize(32),
             Text("settings.judgeOffset.apply"))
      .OnClick(screen, &SettingsPanelControl::ClickCalibrateButton, 1);
  two.Button("Retry", kit::BottomRight({0, 0}, {175, 60}), theme.Quiet().LabelSize(32),
             Text("settings.judgeOffset.retryButton"))
      .OnClick(screen, &SettingsPanelControl::ClickCalibrateButton, 2);

  // Starts folded: 90 units hold just the button and its margins, and its contents group starts at
  // 0 while the calibration's starts at 1, in line with onManualJudge being true.
  kit::Node automatic = sections.Image("AutoOffset", kit::TopRight({0, 0}, {kSectionWidth, 90}), theme.colours.panel);
  screen.autoOffsetRect = &automatic.rect();
  screen.autoOffsetCanvasGroup = &automatic.AddGroup(1);
  // The caption is left empty here and is written later through autoOffsetButtonText.
  automatic.Button("Button", kit::TopStretch({0, -10}, {-20, 70}), theme.Quiet(), "")
      .OnClick(screen, &SettingsPanelControl::ClickAutoOffsetButton);
  screen.autoOffsetButtonText = &automatic.Find("Button/Label").Get<engine::Text>();
  kit::Node autoContents = automatic.Child("Contents", kit::Fill(10, 10, 10, 90));
  screen.autoOffsetContentsCanvasGroup = &autoContents.AddGroup(0);
  autoContents.Label("Title", kit::TopStretch({0, -10}, {0, 90}), theme.Hint()).Bind(screen.autoOffsetTitleText);
  autoContents.Label("Value", kit::TopStretch({0, -110}, {0, 70}), theme.Title().Rich().OneLine())
      .Bind(screen.autoOffsetValueText);

  // Placed to clear the open calibration section, which ends 16 + 292 = 308 units under the
  // panel's edge. As a child of the panel it moves along with it.
  kit::Node compat = panel.Child("TimeCompatibility", kit::Bottom({0, -392}, {2 * kSectionWidth + 40, 80}));
  auto& toggle = compat.Add<TimeCompatibilityControl>();
  compat
      .Label("Title", kit::Left({0, 0}, {480, 80}).Pivot({0, 0.5f}),
             theme.Plain(32).Align(engine::TextAnchor::MiddleLeft).OneLine())
      .Bind(toggle.titleText);
  compat.Button("Toggle", kit::Right({0, 0}, {280, 76}).Pivot({1, 0.5f}), theme.Quiet().LabelSize(34), "")
      .OnClick(toggle, &TimeCompatibilityControl::ToggleTimeCompatibilityMode);
  toggle.buttonText = &compat.Find("Toggle/Label").Get<engine::Text>();
}

void BuildPreview(const kit::Node& root, SettingsPanelControl& screen, const kit::Theme& theme) {
  kit::Node vision = root.Child("Vision", kit::Fill());
  screen.visionRect = &vision.rect();
  // The line, the burst and the miss cross share the anchor height 0.26, so they stay together on
  // any screen height; on a canvas 1920 high that is about 499 units up. Move all three at once.
  vision.Image("JudgeLine", kit::Rect::Anchors({0, 0.26f}, {1, 0.26f}, {0, 0}, {-160, 6}), theme.colours.white);
  kit::Node note =
      vision.Image("Note", kit::Rect::Anchors({0.5f, 1}, {0.5f, 1}, {0, 0}, {240, 36}), theme.colours.info);
  screen.noteRect = &note.rect();
  kit::Node burst = vision.Image("Burst", kit::Rect::Anchors({0.5f, 0.26f}, {0.5f, 0.26f}, {0, 0}, {300, 300}),
                                 engine::Color{1, 1, 1, 0});
  // The ring's colour starts with alpha 0, so nothing shows on the line before the first hit.
  burst.Get<engine::Image>().SetSprite(RoundSprite::Ring());
  screen.noteEffect = &burst.rect();
  kit::Node burstAnim = burst.Child("Anim");
  burstAnim.AddTween(burst.Get<engine::Image>(), TweenInfo::TweenType::Color, 0.01f).targetColor = theme.colours.gold;
  kit::Node burstFade = burst.Child("Fade");
  burstFade.FadeOut(burst.Get<engine::Image>(), 0.4f).delay = 0.05f;
  burstAnim.Add<TweenOneShootControl>();
  screen.noteEffectAnim = &burstAnim.Get<TweenOneShootControl>();
  kit::Node marks = vision.Child("Marks", kit::Fill());
  // An empty, inactive node; the ring seen for an early tap is built by BuildBadHit under its own
  // template key.
  kit::Node mark = marks.Child("BadHitTemplate", false).Bind(screen.badHitTemplate);
  (void)mark;
  kit::Node cross = vision.Label("MissCross", kit::Rect::Anchors({0.5f, 0.26f}, {0.5f, 0.26f}, {0, 0}, {80, 80}),
                                 theme.Title().Size(72).Colour(theme.play.failed).OneLine(), "x");
  screen.missCross = &cross.rect();
  // The group must exist before the two fades below, which fetch it from the cross and animate its
  // alpha instead of the text's colour.
  cross.AddGroup(0, false);
  kit::Node miss = cross.Child("Miss");
  miss.FadeIn(cross.Get<engine::CanvasGroup>(), 0.05f);
  kit::Node missOut = cross.Child("MissOut");
  // Started together with the fade in, this leaves the cross at full strength from 0.05 s to 0.25
  // s and gone at 0.55 s.
  missOut.FadeOut(cross.Get<engine::CanvasGroup>(), 0.3f).delay = 0.25f;
  screen.missAnim = &cross.Add<TweenOneShootControl>();
  // The tap area is the lower half of the screen, a bare rect with no image, and the judge line
  // lies within it.
  root.Child("ManualJudgeArea", kit::Rect::Anchors({0, 0}, {1, 0.5f})).Bind(screen.manualJudgeClickArea);
}

// Builds a marker apart from the scene, so it fetches the theme itself instead of being handed
// one.
void BuildBadHit(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kit::Centre({0, 0}, {70, 70}));
  root.AddImage(theme.play.late).SetSprite(RoundSprite::Ring());
}

}  // namespace

void SettingsTemplate::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  // Added before any child is built, because the builders below write their references straight
  // into it.
  auto& screen = root.Add<SettingsPanelControl>();
  screen.canvasRect = &root.rect();
  // The backdrop: a dot at the centre grown to the screen's diagonal, shrinking back as the scene is
  // left.
  kit::Node backdrop = root.Image("ExitBackground", kit::Centre({0, 0}, {65, 65}), theme.colours.field);
  // At the screen's default exitMaxScale of 35 the dot is 65 * 35 = 2275 units across, more than
  // the 2203 of a 1080 by 1920 canvas's diagonal.
  backdrop.Get<engine::Image>().SetSprite(RoundSprite::Dot());
  screen.exitBackgroundTransform = &backdrop.rect();
  BuildPreview(root, screen, theme);
  // Comes after the preview so that the panel draws over it. The dead zone below hangs from the
  // root and repeats the panel's numbers: 508 to the open edge plus the gap of 16 gives its 524,
  // so moving the panel or its sections means moving it too.
  BuildPanel(root, screen, theme);
  // The sections' buttons under the panel: a finger that comes down there taps, it does not drag.
  screen.dragDeadzone =
      &root.Child("DragDeadzone", kit::Top({0, -524}, {2 * kSectionWidth + 40, 90}).Pivot({0.5f, 1})).rect();
  // Has the size and colour of the backdrop's dot and stays inactive at first; being made after
  // the panel, it draws above it.
  kit::Node icon = root.Image("ExitIcon", kit::Centre({0, 0}, {65, 65}), theme.colours.field).Active(false);
  icon.Get<engine::Image>().SetSprite(RoundSprite::Dot());
  screen.exitIcon = &icon.object();
  kit::Node mask = icon.Image("Mask", kit::Fill(), theme.colours.accent);
  mask.Get<engine::Image>().SetSprite(RoundSprite::Dot());
  screen.exitIconMask = &mask.rect();
  kit::Node intro = root.Child("Intro");
  // The group sits on the root, so this one fade covers the whole scene.
  intro.FadeIn(root.AddGroup(1), theme.motion.openSeconds);
  screen.intro = &intro.Add<TweenOneShootControl>();
  kit::Node sounds = root.Child("Sounds");
  // The beat clip gets two sources, one looping and one playing once, so that calibration can
  // schedule its own beat without changing the loop's settings.
  screen.calibrateAudioSource = &Sound(sounds, "Beat", kBeatClip, true);
  screen.calibrateAudioSourceOnce = &Sound(sounds, "CalibrationBeat", kBeatClip, false);
  screen.tapHitFixAudioSource = &Sound(sounds, "Hit", kHitSound, false);
}

void SettingsTemplate::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(kKey, [](engine::GameObject& root) { Build(root); });
  templates.Register(kBadHitKey, [](engine::GameObject& root) { BuildBadHit(root); });
  // The scene loader gets its own builder, which creates the root object under the scene's name
  // and fills it with the same Build as the template.
  engine::SceneLoader::Current().Register(SettingsPanelControl::kSceneName, [] {
    engine::GameObject& root = engine::World::Current().Create(SettingsPanelControl::kSceneName);
    Build(root);
  });
}

}  // namespace qylvane
