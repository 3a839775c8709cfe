// The last game record's template (SongInfoTemplate::BuildMoreInformation): made under the song panel's
// screen, it fills that screen.
#include <string>

#include "songselect/panel/last_record_rules.h"
#include "songselect/panel/more_information_control.h"
#include "songselect/panel/song_info_template.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

// Lays the six counts out as captioned cells. A row of the table holds a pointer to the control's
// own reference, so the loop can bind each value text to the field that Fill writes later.
void BuildCounts(kit::Node& main, MoreInformationControl& info, const kit::Theme& theme) {
  struct Cell {
    const char* name;
    const char* caption;
    engine::Ref<engine::Text>* field;
  };
  const Cell cells[] = {{"Hit", "Hit", &info.hit},    {"Combo", "Combo", &info.combo}, {"Bad", "Bad", &info.bad},
                        {"Miss", "Miss", &info.miss}, {"Early", "Early", &info.early}, {"Late", "Late", &info.late}};
  kit::Node grid = main.Child("Counts", kit::Top({0, -1090}, {960, 240}));
  for (int i = 0; i < 6; ++i) {
    // Three columns at -320, 0 and 320, two rows at 60 and -60: cell 4, "Early", lands at x 0, y
    // -60.
    const float x = -320.0f + 320.0f * static_cast<float>(i % 3);
    const float y = i < 3 ? 60.0f : -60.0f;
    kit::Node cell = grid.Image(cells[i].name, kit::Centre({x, y}, {300, 110}), theme.colours.field);
    cell.Label("Caption", kit::TopStretch({0, -6}, {0, 40}), theme.Hint().Size(30), cells[i].caption);
    cell.Label("Value", kit::BottomStretch({0, 6}, {0, 62}), theme.Plain(48).Rich().OneLine()).Bind(*cells[i].field);
  }
}

// Makes the bars at their base height and the tag above them; Fill later resizes the bars and
// moves the tag. Bars are added in bin order because Fill pairs bar i with height i.
void BuildHistogram(kit::Node& main, MoreInformationControl& info, const kit::Theme& theme) {
  kit::Node map = main.Child("JudgeMap", kit::Top({0, -1440}, {960, 260}));
  map.Image("Base", kit::BottomStretch({0, 0}, {0, 4}), theme.colours.dim);
  for (int i = 0; i < static_cast<int>(LastResult::kJudgeBins); ++i) {
    // The same spacing and the same middle bin as the tag's x, so a tag for bin 12 at 123 stands
    // over the bar at (12 - 9) * 41 = 123.
    const float x = static_cast<float>(i - 9) * LastRecordRules::kBinSpacing;
    kit::Node bar = map.Image("Bar" + std::to_string(i), kit::Bottom({x, 4}, {LastRecordRules::kBarWidth, 20}),
                              theme.colours.accent);
    // A bar is registered twice: its rectangle for the height, its image for the song's theme
    // colour.
    info.judgeMap.emplace_back(&bar.rect());
    info.imageNeedChangeColor.emplace_back(&bar.Get<engine::Image>());
  }
  // A full bar starts at 4 and is 20 + 180 high, which ends at 204, so an offset of 208 clears it.
  kit::Node tag = map.Image("Tag", kit::Bottom({0, 208}, {170, 52}), theme.colours.notice);
  info.judgeMapTag = &tag.rect();
  // Rich text is needed because the tag's text carries a size tag around "ms".
  tag.Label("Text", kit::Fill(), theme.Plain(36).Rich().OneLine()).Bind(info.judgeMapTagText);
  map.Label("Early", kit::BottomLeft({0, -50}, {200, 40}), theme.Hint().Size(28), "-90ms");
  map.Label("Late", kit::BottomRight({0, -50}, {200, 40}), theme.Hint().Size(28), "+90ms");
}

}  // namespace

// Builds the whole tree on the given object and fills every reference the control uses. The
// backdrop and the two stills hang on the root beside "Main", outside its canvas group, so the
// control can show or hide them apart from the record's contents.
void SongInfoTemplate::BuildMoreInformation(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kit::Fill());
  auto& info = root.Add<MoreInformationControl>();
  root.Image("Backdrop", kit::Fill(), theme.colours.field, true).Bind(info.backgroundTranslucentImage);
  kit::Node main = root.Child("Main", kit::Fill());
  // The group starts at alpha 0 and ShowRoutine raises it to 1 once the fields are filled.
  info.mainCanvasGroup = &main.AddGroup(0);

  main.Label("SongName", kit::TopStretch({0, -80}, {-120, 90}), theme.Title().Size(64).OneLine()).Bind(info.songName);
  main.Label("Artist", kit::TopStretch({0, -170}, {-120, 60}), theme.Body().OneLine()).Bind(info.artist);
  // The stripe takes the song's theme colour together with the histogram bars.
  info.imageNeedChangeColor.emplace_back(
      &main.Image("Stripe", kit::Top({0, -240}, {960, 8}), theme.colours.accent).Get<engine::Image>());
  kit::Node picture = main.Image("Illustration", kit::Top({0, -260}, {960, 540}), theme.play.picture);
  info.illustrationImage = &picture.Add<AddressableImageLoader>();
  kit::Node plate = picture.Image("Difficulty", kit::BottomLeft({24, 24}, {240, 120}), theme.colours.quiet)
                        .Bind(info.difficultyImage);
  // The class name goes to difficultyText and the number to difficulty; Fill writes the chart's
  // level to the first and its DifficultyText() to the second.
  plate.Label("Class", kit::TopStretch({0, -4}, {0, 44}), theme.Plain(34).Colour(theme.colours.ink))
      .Bind(info.difficultyText);
  plate.Label("Number", kit::BottomStretch({0, 4}, {0, 72}), theme.Plain(60).Colour(theme.colours.ink))
      .Bind(info.difficulty);

  const kit::TextStyle line = theme.Plain(40).OneLine();
  main.Label("Username", kit::TopLeft({60, -820}, {480, 60}), line.Align(engine::TextAnchor::MiddleLeft))
      .Bind(info.username);
  main.Label("Time", kit::TopRight({-60, -820}, {480, 60}),
             theme.Body().OneLine().Align(engine::TextAnchor::MiddleRight))
      .Bind(info.time);
  // The accuracy text shrinks its decimals with a size tag, so this label must read rich text.
  main.Label("Acc", kit::TopStretch({0, -880}, {-120, 130}), theme.Title().Size(110).Rich().OneLine()).Bind(info.acc);

  kit::Node stars = main.Child("Stars", kit::Top({-120, -1010}, {560, 70}));
  // Stars are added in the order StarsShown counts them. The first six run from -185 in steps of
  // 74 to 185; the seventh lies across the middle of the same row, which works because it is shown
  // only when the six are hidden.
  for (int k = 0; k < 7; ++k) {
    const bool seventh = k == 6;
    kit::Node star =
        stars.Image("Star" + std::to_string(k),
                    seventh ? kit::Centre({0, 0}, {200, 64}) : kit::Centre({-185.0f + 74.0f * k, 0}, {56, 56}),
                    seventh ? theme.colours.gold : theme.play.star);
    if (seventh) star.Label("Label", kit::Fill(), theme.Plain(36).Colour(theme.colours.ink), "7 STARS");
    info.stars.emplace_back(&star.object());
  }
  // The order is that of LastRecordRules::Status, whose value picks the mark to show; a new status
  // needs its mark at the matching place.
  const char* const kStatus[] = {"NOT CLEARED", "CLEARED", "120%", "MOD PLAY"};
  for (const char* text : kStatus) {
    // The four marks share one spot, as ShowOnly leaves a single one active.
    kit::Node mark = main.Label(std::string("Status.") + text, kit::TopRight({-60, -1010}, {300, 70}),
                                theme.Plain(40).Colour(theme.colours.gold).OneLine(), text);
    info.status.emplace_back(&mark.object());
  }
  BuildCounts(main, info, theme);
  main.Label("Score", kit::TopStretch({0, -1340}, {-120, 90}), theme.Title().Size(64).Rich().OneLine())
      .Bind(info.score);
  BuildHistogram(main, info, theme);
  // The button goes through HideInformation, so taps before the lock ends have no effect.
  main.Button("Close", kit::Bottom({0, 40}, {500, 110}), theme.Quiet(), "Close")
      .OnClick(info, &MoreInformationControl::HideInformation);

  // The stills of the screen on the way in and out, over everything.
  root.Image("SwitchMask", kit::Fill(), theme.colours.white).Bind(info.switchMask);
  // The leaving still starts inactive and is switched on by HideRoutine; the entering one starts
  // active and goes off when its fade ends.
  root.Image("DisappearMask", kit::Fill(), theme.colours.white).Bind(info.disappearMask).Active(false);
}

}  // namespace qylvane
