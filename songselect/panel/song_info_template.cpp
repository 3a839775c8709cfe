/*
 * Builds the object trees of the song panel, a single star and the series poster in code, and
 * registers the builders under their template keys. The panel's builder adds the SongInfoControl
 * first and hands it to one helper per section, which creates the nodes and writes references to
 * them into the control's fields. Clicks are wired in the same pass and lead back to the control's
 * methods. Positions are fixed numbers rather than the result of a layout pass, so resizing one
 * section means moving those below it by hand.
 */
#include "songselect/panel/song_info_template.h"

#include <string>

#include "engine/core/templates.h"
#include "songselect/panel/more_information_control.h"
#include "songselect/panel/series_poster_control.h"
#include "songselect/panel/song_info_control.h"
#include "songselect/panel/star_info.h"
#include "songselect/panel/stars_display_control.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

constexpr float kPanelWidth = 960;
constexpr float kPanelHeight = 1420;
// The backdrop leaves the top row free, so that back and settings stay at hand over the panel.
constexpr float kTopRow = 200;

// The row is 80 narrower than the panel, which leaves 880 to share among the tabs. Each tab starts
// 10 into its share and is 20 narrower than it, so neighbours stand 20 apart whatever kTabs is.
void BuildTabs(kit::Node& panel, SongInfoControl& info, const kit::Theme& theme) {
  kit::Node row = panel.Child("Difficulties", kit::TopStretch({0, -220}, {-80, 140}));
  const float width = (kPanelWidth - 80) / SongInfoTemplate::kTabs;
  for (int i = 0; i < SongInfoTemplate::kTabs; ++i) {
    kit::Node tab =
        row.Child("Tab" + std::to_string(i), kit::Left({static_cast<float>(i) * width + 10, 0}, {width - 20, 140}));
    auto& selector = tab.Add<DifficultySelectorControl>();
    selector.difficultyImage = &tab.AddImage(theme.colours.quiet, true);
    auto& button = tab.Add<engine::Button>();
    // The index bound here must equal the tab's place in difficultySelectors. It does because each
    // pass appends exactly one selector, so skipping or reordering tabs would make a click select
    // another slot.
    kit::OnClick(button, info, &SongInfoControl::OnClickLevel, i);
    selector.selectorButton = &button;
    tab.Label("Name", kit::TopStretch({0, -8}, {0, 44}), theme.Plain(32).Colour(theme.colours.ink))
        .Bind(selector.difficultyNameText);
    tab.Label("Number", kit::BottomStretch({0, 14}, {0, 80}), theme.Plain(64).Colour(theme.colours.ink))
        .Bind(selector.difficultyText);
    selector.openMark = &tab.Image("Open", kit::BottomStretch({0, -16}, {0, 10}), theme.colours.white).object();
    // Every tab starts without its mark, since no slot is selected while the panel is being built.
    selector.openMark->SetActive(false);
    info.difficultySelectors.emplace_back(&selector);
  }
}

void BuildBest(kit::Node& panel, SongInfoControl& info, const kit::Theme& theme) {
  kit::Node block = panel.Child("Best", kit::Top({0, -390}, {kPanelWidth - 80, 400}));
  // The clear-progress ring and the accuracy at the left.
  kit::Node ring = block.Child("Ring", kit::Centre({-250, 40}, {260, 260}));
  // The ring is made by layering, so the order of these children matters. The progress image is
  // inset by 14 and measures 232 across; Hole, inset by 40 and painted in the panel's colour,
  // covers the middle 180 and leaves a band 26 wide. Hole has to come after the progress image,
  // and the status label after Hole, or the one would cover the other.
  ring.Image("Track", kit::Fill(), theme.colours.field);
  kit::Node progress = ring.Image("ClearProgress", kit::Fill(14, 14, 14, 14), info.ClearColor).Bind(info.clearProgress);
  progress.Get<engine::Image>().SetType(engine::ImageType::Filled);
  progress.Get<engine::Image>().SetFillMethod(engine::FillMethod::Radial360);
  progress.Get<engine::Image>().SetFillOrigin(2);
  // Both end points hang under this one node, so a single switch hides them together, as
  // ProgressRing asks for a full combo by leaving pointsShown false.
  kit::Node points = ring.Child("Points", kit::Fill()).Bind(info.points);
  points.Image("Start", kit::Top({0, -2}, {18, 18}), info.ClearColor).Bind(info.clearProgressStartPoint);
  // End spans the whole ring and Point sits at its top edge, so turning End about its centre
  // carries Point round the circle. Start has no such parent and stays at the top. A fill of 0.25
  // goes with an endAngle of -90, a quarter turn.
  kit::Node end = points.Child("End", kit::Fill()).Bind(info.clearProgressEndPointTransform);
  end.Image("Point", kit::Top({0, -2}, {18, 18}), info.ClearColor).Bind(info.clearProgressEndPoint);
  ring.Image("Hole", kit::Fill(40, 40, 40, 40), theme.colours.panel);
  ring.Label("ClearStatus", kit::Fill(40, 40, 40, 40), theme.Plain(30)).Bind(info.clearStatusText);
  block.Label("Accuracy", kit::Centre({-250, -150}, {360, 70}), theme.Plain(48).OneLine()).Bind(info.accuracy);

  // Score, series banner and length at the right; SetData places the two texts by the series.
  block.Label("Score", kit::Centre({166, 90}, {440, 90}), theme.Title().Size(72).OneLine()).Bind(info.score);
  // Score and length begin at the positions SongInfoRules::Series gives for a level in no series,
  // so the two places should be changed together.
  block.Label("SongLength", kit::Centre({166, -90}, {440, 70}), theme.Body().OneLine()).Bind(info.songLength);
  kit::Node series = block.Image("Series", kit::Centre({172, 0}, {420, 105}), theme.colours.white, true);
  // The button and the image loader share the banner's node, which makes the banner itself the
  // click target for the poster.
  auto& seriesButton = series.Add<engine::Button>();
  info.seriesButton = &seriesButton;
  info.seriesBanner = &series.Add<AddressableImageLoader>();
  kit::OnClick(seriesButton, info, &SongInfoControl::OpenSeriesPoster);
}

void BuildStars(kit::Node& panel, SongInfoControl& info, const kit::Theme& theme) {
  kit::Node row = panel.Child("Stars", kit::Top({0, -840}, {600, 80}));
  auto& stars = row.Add<StarsDisplayControl>();
  // Stars are created from this key, so Register must have run before the first one is asked for.
  stars.starTemplate = SongInfoTemplate::kStarKey;
  // Rows hang from the centre: star k stands 74 k right of the row's anchor, so x(n) centres n stars.
  kit::Node seats = row.Child("Seats", kit::Centre({-148, 0}, {0, 0}));
  // Seven seats match the seven thresholds of GetStarByRate; a further star needs a change in
  // both. Seats 0 to 4 run from -148 to 148 and so are centred as they stand, while all seven run
  // to 296 and need a shift of -74.
  for (int k = 0; k < 7; ++k) {
    seats.Image("Seat" + std::to_string(k), kit::Centre({74.0f * k, 0}, {52, 52}), theme.colours.field);
  }
  stars.seats = &seats.rect();
  // Seats, Movable and AtTarget start from the same anchor with no size, so a local position means
  // the same spot under each of them until one is moved.
  stars.movable = &row.Child("Movable", kit::Centre({-148, 0}, {0, 0})).rect();
  stars.atTarget = &row.Child("AtTarget", kit::Centre({-148, 0}, {0, 0})).rect();
  info.starsDisplayControl = &stars;
}

void BuildLastResult(kit::Node& panel, SongInfoControl& info, const kit::Theme& theme) {
  // The background image is the parent of the whole block, so hiding lastResultObject also hides
  // the texts and the details button.
  kit::Node last = panel.Image("LastResult", kit::Top({0, -940}, {kPanelWidth - 80, 230}), theme.colours.field)
                       .Bind(info.lastResultObject);
  last.Image("ClearState", kit::LeftStretch({8, 0}, {12, -24}), theme.colours.dim).Bind(info.lastResultClearState);
  // Rich text is required here: SmallDecimalsPercent, Fraction and LastScoreText return size tags,
  // which would otherwise be shown as plain characters. The style is a constant base from which
  // each label takes its own size.
  const kit::TextStyle left = theme.Plain(40).Rich().OneLine().Align(engine::TextAnchor::MiddleLeft);
  last.Label("Caption", kit::TopLeft({40, -14}, {400, 50}), theme.Hint().Align(engine::TextAnchor::MiddleLeft),
             "Last play");
  last.Label("Accuracy", kit::TopLeft({40, -70}, {400, 70}), left.Size(56)).Bind(info.lastResultAccuracy);
  last.Label("Score", kit::BottomLeft({40, 20}, {460, 60}), left.Size(36)).Bind(info.lastResultScore);
  last.Label("Hit", kit::TopRight({-250, -70}, {220, 60}), left.Size(40)).Bind(info.lastResultHit);
  last.Label("Combo", kit::TopRight({-30, -70}, {210, 60}), left.Size(40)).Bind(info.lastResultCombo);
  last.Button("More", kit::BottomRight({-24, 18}, {260, 80}), theme.Quiet().LabelSize(36), "Details")
      .OnClick(info, &SongInfoControl::ShowMoreInfo);
}

void BuildPlay(kit::Node& panel, SongInfoControl& info, const kit::Theme& theme) {
  kit::Node play = panel.Button("Play", kit::Bottom({0, 60}, {600, 150}), theme.Accent(), "Play");
  play.Bind(info.playButton);
  // The callback is looked up at the moment of the click, not while building, so the host may be
  // filled in after the panel exists. An empty one makes the click do nothing.
  kit::OnClick(play.Get<engine::Button>(), info, [](SongInfoControl& panel) {
    if (panel.host.play) panel.host.play();
  });
  kit::Node loading = play.Child("Loading", kit::Right({-30, 0}, {90, 90}), false).Bind(info.loadingRing);
  loading.Image("Track", kit::Fill(), theme.colours.field);
  kit::Node circle =
      loading.Image("Progress", kit::Fill(8, 8, 8, 8), theme.colours.white).Bind(info.loadingProgressCircle);
  circle.Get<engine::Image>().SetType(engine::ImageType::Filled);
  circle.Get<engine::Image>().SetFillAmount(0);
}

}  // namespace

void SongInfoTemplate::BuildPanel(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kit::Fill(0, 0, 0, kTopRow));
  // The control is added before any section because the helpers bind their nodes straight into its
  // fields.
  auto& info = root.Add<SongInfoControl>();
  kit::Node panel = root.PanelWithBackdrop(kit::Centre({0, 0}, {kPanelWidth, kPanelHeight}), theme.colours.panel,
                                           theme.colours.backdrop);
  panel.Label("Title", kit::TopStretch({0, -40}, {-120, 90}), theme.Title().Size(64).OneLine()).Bind(info.musicName);
  panel.Label("Artist", kit::TopStretch({0, -130}, {-120, 60}), theme.Body().OneLine()).Bind(info.songArtist);
  BuildTabs(panel, info, theme);
  BuildBest(panel, info, theme);
  BuildStars(panel, info, theme);
  BuildLastResult(panel, info, theme);
  BuildPlay(panel, info, theme);
}

void SongInfoTemplate::BuildStar(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  // At 60 across, a star fully covers the 52 wide seat beneath it. The centre is inset by 12,
  // which leaves the border visible around a middle of 36.
  root.Place(kit::Centre({}, {60, 60}));
  auto& star = root.Add<StarInfo>();
  star.canvasGroup = &root.AddGroup(0, false, false);
  star.border = &root.Image("Border", kit::Fill(), theme.colours.text).Get<engine::Image>();
  star.center = &root.Image("Center", kit::Fill(12, 12, 12, 12), theme.colours.dim).Get<engine::Image>();
}

void SongInfoTemplate::BuildPoster(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  // The poster has a canvas of its own on the popup layer, so it does not depend on the song
  // panel's tree for its place or drawing order.
  root.ScreenCanvas(kit::SortingLayer::Popups);
  auto& poster = root.Add<SeriesPosterControl>();
  kit::Node panel =
      root.PanelWithBackdrop(kit::Centre({0, 60}, {620, 1240}), theme.colours.panel, theme.colours.deepBackdrop);
  // The poster area is 540 by 960, a 9 to 16 portrait shape; art in other proportions would need a
  // different size here.
  kit::Node image = panel.Image("Poster", kit::Top({0, -40}, {540, 960}), theme.colours.white);
  poster.poster = &image.Add<AddressableImageLoader>();
  panel.Button("Close", kit::Bottom({0, 60}, {400, 130}), theme.Quiet(), "Close")
      .OnClick(poster, &SeriesPosterControl::Close);
}

// Only the builders are stored here and nothing is created yet. Each runs later on the root object
// it is given, so the theme is read at that time, and the keys must be registered before anything
// is created from them.
void SongInfoTemplate::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(kKey, [](engine::GameObject& root) { BuildPanel(root); });
  templates.Register(kStarKey, [](engine::GameObject& root) { BuildStar(root); });
  templates.Register(SeriesPosterControl::kTemplateKey, [](engine::GameObject& root) { BuildPoster(root); });
  templates.Register(MoreInformationControl::kTemplateKey,
                     [](engine::GameObject& root) { BuildMoreInformation(root); });
}

}  // namespace qylvane
