/*
 * Builds the collections scene as a tree of objects and wires its controllers together. Build
 * makes the root with its CollectionsControl, then the tab switcher, the pages, their buttons, the
 * parents of the large views, and last the cover and the two fades. The pages are found by their
 * order under the contents, so that order and kButtons must change together. Register gives the
 * scene loader a function that creates the root and runs Build on it.
 */
#include "collections/scene/collections_template.h"

#include <iterator>
#include <string>

#include "collections/achievement/achievement_tab_template.h"
#include "collections/bio/bio_tab_template.h"
#include "collections/illustrations/illustration_tab_template.h"
#include "collections/layouts/layout_tab_template.h"
#include "collections/scene/collections_control.h"
#include "collections/shop/shop_tab_template.h"
#include "core/text/multi_language_service.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "ui/kit/bound.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

using kit::Node;

// One tab button: id ends the object's name, as in "Tab.bio", while key and fallback go to the
// text lookup for the label.
struct TabButton {
  const char* id;
  const char* key;
  const char* fallback;
};

// The pages in order; their buttons pass these indices to ToTab.
constexpr TabButton kButtons[] = {
    {"achievement", "collections.tab.achievement", "Achievements"},
    {"bio", "collections.tab.bio", "Titles"},
    {"illustration", "collections.tab.illustration", "Illustrations"},
    {"layout", "collections.tab.layout", "Layouts"},
    {"shop", "collections.tab.shop", "Shop"},
};

// Spreads the buttons over 1000 units from x = 40. Five buttons get 200 each and are 180 wide, so
// they start at 40, 240, 440, 640 and 840 and the last ends at 1020. The count must be at least 1
// and at most the number of entries in kButtons.
void BuildTabButtons(Node& root, CollectionsTabControl& tabs, int count, const kit::Theme& theme) {
  const float width = 1000.0f / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    const TabButton& entry = kButtons[i];
    Node button = root.Button(
        std::string("Tab.") + entry.id,
        kit::TopLeft({40 + width * static_cast<float>(i), -CollectionsTemplate::kTabsTop}, {width - 20, 110}),
        theme.Quiet(), MultiLanguageService::GetLocaleText(entry.key, entry.fallback));
    button.OnClick(tabs, &CollectionsTabControl::ToTab, i);
    engine::Image& face = button.Get<engine::Image>();
    Node states = button.Child("States");
    auto& control = states.Add<TweenStateControl>();
    Node other = states.Child("Other");
    other.AddTween(face, TweenInfo::TweenType::Color, 0.15f).targetColor = theme.colours.quiet;
    Node current = states.Child("Current");
    current.AddTween(face, TweenInfo::TweenType::Color, 0.15f).targetColor = theme.colours.accent;
    // The position here is the state number: the switcher sets 0 on a button whose page is behind
    // and 1 on the one whose page is shown.
    control.stateAnimationControllers = {other.object(), current.object()};
    // Appended in loop order, so entry i belongs to the page that button i opens.
    tabs.tabNameTween.emplace_back(&control);
  }
}

}  // namespace

void CollectionsTemplate::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  // One group over the whole scene, which both the intro and the outro fade.
  engine::CanvasGroup& group = root.AddGroup(1);
  auto& screen = root.Add<CollectionsControl>();
  root.Image("Background", kit::Fill(), theme.colours.field);
  root.Button("Back", kit::TopLeft({40, -60}, {220, 110}), theme.Quiet(), "Back")
      .OnClick(screen, [](CollectionsControl& s) { s.Back(); });
  root.Label("Title", kit::Top({0, -60}, {560, 110}), theme.Title(),
             MultiLanguageService::GetLocaleText("collections.title", "Collections"));

  Node switcher = root.Child("Tabs");
  auto& tabs = switcher.Add<CollectionsTabControl>();
  screen.collectionsTabControl = tabs;
  Node contents = root.Child("Contents", kit::Fill(0, 0, 0, kContentsTop));
  // The switcher's Start looks only at direct children of this node, so a page placed deeper would
  // not be found.
  tabs.contents = &contents.rect();
  AchievementTabTemplate::Build(contents);
  CollectionsBioTabControl& bio = BioTabTemplate::Build(contents);
  CollectionsIllustrationTabControl& illustrations = IllustrationTabTemplate::Build(contents);
  CollectionsLayoutTabControl& layouts = LayoutTabTemplate::Build(contents);
  CollectionsShopTabControl& shop = ShopTabTemplate::Build(contents);
  // Lets the shop refresh the tab a bought item belongs to: the bio tab by reference, the other
  // two through callbacks bound to their Reload.
  shop.bioTabControl = bio;
  shop.reloadIllustrations = kit::Bound(illustrations, &CollectionsIllustrationTabControl::Reload);
  shop.reloadLayouts = kit::Bound(layouts, &CollectionsLayoutTabControl::Reload);
  BuildTabButtons(root, tabs, static_cast<int>(std::size(kButtons)), theme);
  IllustrationTabTemplate::AddLargeParent(illustrations, root);
  LayoutTabTemplate::AddLargeParent(layouts, root);

  // The first frames show the background only.
  Node cover = root.Image("Cover", kit::Fill(), theme.colours.field, true);
  // Entry destroys what is in this list, so the cover vanishes in one step and needs no fade of
  // its own.
  screen.objectsToDestroy.emplace_back(&cover.object());
  Node intro = root.Child("Intro");
  intro.FadeIn(group, theme.motion.openSeconds);
  screen.introAnim = intro.Add<TweenOneShootControl>();
  Node outro = root.Child("Outro");
  // Shorter than the 0.71 s of kLeaveSeconds, so the scene has faded out before the switch.
  outro.FadeOut(group, 0.3f);
  screen.outroAnim = outro.Add<TweenOneShootControl>();
}

void CollectionsTemplate::Register() {
  // Each run creates a new root with new controllers, so the shown tab and the flags of the scene
  // start afresh.
  engine::SceneLoader::Current().Register(CollectionsControl::kSceneName, [] {
    engine::GameObject& root = engine::World::Current().Create(CollectionsControl::kSceneName);
    Build(root);
  });
}

}  // namespace qylvane
