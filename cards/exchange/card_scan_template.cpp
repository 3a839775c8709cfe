/*
 * Builds the scan screen and its list line in code and binds the created widgets to the fields
 * that RividuzControl and CardInfo read. Register makes both known by key, which has to happen
 * before the scene is loaded or a scan instantiates a line. The same Build serves the template and
 * the scene.
 */
#include "cards/exchange/card_scan_template.h"

#include "cards/exchange/card_scan_control.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/vertical_layout_group.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

// Used for both the line's own rectangle and its preferred height, so the two agree.
constexpr float kLineHeight = 90;

void BuildLine(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node line(object);
  line.Place(kit::TopStretch({0, 0}, {0, kLineHeight}));
  auto& info = line.Add<CardInfo>();
  line.Image("Face", kit::Fill(0, 0, 0, 10), theme.colours.quiet);
  line.Label("Text", kit::Fill(30, 30, 0, 10),
             theme.Plain(theme.fonts.body).Align(engine::TextAnchor::MiddleLeft).OneLine())
      .Bind(info.text);
  // The column sets the height of its children from their preferred height, so the line has to
  // state one.
  line.Add<engine::LayoutElement>().SetPreferredHeight(kLineHeight);
}

}  // namespace

void CardScanTemplate::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  auto& screen = root.Add<RividuzControl>();
  screen.handlesBack = false;
  root.Image("Background", kit::Fill(), theme.colours.field);
  // The name field is drawn in the field colour, so it sits on a panel band.
  root.Image("Header", kit::TopStretch({0, 0}, {0, 470}), theme.colours.panel);
  root.Label("Title", kit::TopStretch({0, -60}, {-120, 110}), theme.Title(), "Card scan");
  root.Field("ClientName", kit::TopStretch({-170, -220}, {-460, 130}), theme.Field(), "Name (empty: a random number)")
      .Bind(screen.clientName);
  root.Button("Start", kit::TopRight({-60, -220}, {280, 130}), theme.Accent(), "Scan")
      .OnClick(screen, &RividuzControl::StartChangeCard);
  root.Label("Status", kit::TopStretch({0, -390}, {-120, 90}), theme.Body()).Bind(screen.statusText);
  kit::Node list = root.Child("List", kit::Fill(60, 60, 60, 520));
  // Clips lines that run past the list area, since the column inside it grows without a limit.
  list.Add<engine::RectMask2D>();
  kit::Node lines = list.Child("Lines", kit::TopStretch({0, 0}, {0, 0}));
  auto& column = lines.Add<engine::VerticalLayoutGroup>();
  // With height controlled but not expanded, lines keep their 90 units instead of sharing out
  // spare room. Three lines take 3 * 90 + 2 * 12 = 294.
  column.SetChildControlHeight(true);
  column.SetChildForceExpandHeight(false);
  column.SetSpacing(12);
  // The column starts with no height of its own; the fitter makes it follow its lines.
  lines.Add<engine::ContentSizeFitter>().SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  lines.Bind(screen.cardInfoPanel);
}

void CardScanTemplate::Register() {
  engine::Templates::Current().Register(kKey, [](engine::GameObject& root) { Build(root); });
  engine::Templates::Current().Register(RividuzControl::kCardInfoTemplate,
                                        [](engine::GameObject& root) { BuildLine(root); });
  // The scene loader supplies no object, so the scene creates its own root before building on it.
  engine::SceneLoader::Current().Register(RividuzControl::kSceneName, [] {
    engine::GameObject& root = engine::World::Current().Create(RividuzControl::kSceneName);
    Build(root);
  });
}

}  // namespace qylvane
