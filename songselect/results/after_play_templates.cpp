/*
 * Builds the object trees of the after-play displays and wires their controls to the parts they
 * drive. Each builder adds one behaviour to the root and binds its references to the labels,
 * images and containers made below it, so the behaviours never search for children by name.
 * Register puts the builders under their keys. The reveal, card and illustration templates form a
 * chain, each naming the key of the next, so the three have to be registered together.
 */
#include "songselect/results/after_play_templates.h"

#include "engine/core/templates.h"
#include "songselect/results/dot_control.h"
#include "songselect/results/drop_collection_control.h"
#include "songselect/results/drop_collection_item.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

// The dot displays hang under the top row of the song selection, over the panel's top edge.
const kit::Rect kDotPlace = kit::Top({0, -200}, {640, 150});

}  // namespace

void AfterPlayTemplates::BuildDot(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kDotPlace);
  auto& dot = root.Add<DotControl>();
  // SetState writes this group's alpha, and since the whole display hangs under the same root, one
  // value shows or hides all of it.
  dot.group = &root.AddGroup(0, false, false);
  kit::Node bar = root.Image("Bar", kit::Fill(), theme.colours.notice);
  bar.Image("Mark", kit::Left({30, 0}, {70, 70}), theme.colours.dot);
  bar.Label("Dots", kit::Left({120, 0}, {250, 100}),
            theme.Title().Size(64).OneLine().Align(engine::TextAnchor::MiddleLeft))
      .Bind(dot.dotText);
  // The plus sign and the number share this parent, so the single SetActive(false) at the end of
  // the gain animation removes both.
  kit::Node gain = bar.Child("Gain", kit::Right({-30, 0}, {230, 100})).Bind(dot.gain);
  const kit::TextStyle gainStyle = theme.Plain(56).Colour(theme.colours.dot).OneLine();
  gain.Label("Plus", kit::Left({0, 0}, {50, 100}), gainStyle, "+");
  // Kept apart from the "+" label because PreAddDot replaces the whole text with bare digits.
  gain.Label("Number", kit::Left({50, 0}, {180, 100}), gainStyle.Align(engine::TextAnchor::MiddleLeft))
      .Bind(dot.newDotText);
}

// Has no canvas group, unlike the gain display: its parts are hidden by switching their objects
// off.
void AfterPlayTemplates::BuildDotFull(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kDotPlace);
  auto& full = root.Add<DotFullControl>();
  kit::Node bar = root.Image("Bar", kit::Fill(), theme.colours.notice).Bind(full.bar);
  bar.Image("Mark", kit::Left({30, 0}, {70, 70}), theme.colours.dot);
  bar.Label("Dots", kit::Left({120, 0}, {400, 100}),
            theme.Title().Size(64).OneLine().Align(engine::TextAnchor::MiddleLeft))
      .Bind(full.dotText);
  // The bubble says the balance is at its cap.
  kit::Node bubble = root.Image("Bubble", kit::Right({-30, 0}, {200, 90}), theme.colours.quiet).Bind(full.bubble);
  bubble.Label("Text", kit::Fill(), theme.Plain(40).Colour(theme.colours.dot), "FULL");
}

void AfterPlayTemplates::BuildReveal(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Popups);
  auto& reveal = root.Add<DropCollectionControl>();
  reveal.group = &root.AddGroup(1);
  // Only the key is stored here; the control instantiates a card from it for each drop, under the
  // Cards object below.
  reveal.cardTemplate = kCardKey;
  root.Image("Backdrop", kit::Fill(), theme.colours.deepBackdrop, true);
  reveal.cards = &root.Child("Cards", kit::Centre({0, 80}, {1000, 900})).object();
  root.Button("Continue", kit::Bottom({0, 240}, {520, 140}), theme.Accent(), "Continue")
      .OnClick(reveal, &DropCollectionControl::Continue);
}

void AfterPlayTemplates::BuildCard(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kit::Fill());
  auto& card = root.Add<DropCollectionItem>();
  // The type is compared with the part of the item id before its first dot, so "illustration.x"
  // selects this view. A further item type needs its own pair here and a registered template, or
  // its drops are passed over.
  card.items.push_back({"illustration", kIllustrationKey});
  kit::Node panel = root.Image("Panel", kit::Fill(), theme.items.panel);
  panel.Label("Hint", kit::TopStretch({0, -50}, {-80, 90}), theme.Title().OneLine()).Bind(card.hint);
  // The item's view is instantiated under this object once the type is known, so it starts out
  // empty.
  card.content = &panel.Child("Content", kit::Centre({0, -60}, {900, 506})).object();
}

void AfterPlayTemplates::BuildIllustration(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kit::Fill());
  // The card looks the view up as a DropCollectionItemBase, so whichever behaviour is added here
  // must derive from that class.
  auto& item = root.Add<DropIllustrationItem>();
  item.image = &root.AddImage(theme.colours.white);
}

void AfterPlayTemplates::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(DotControl::kTemplateKey, [](engine::GameObject& root) { BuildDot(root); });
  templates.Register(DotFullControl::kTemplateKey, [](engine::GameObject& root) { BuildDotFull(root); });
  templates.Register(DropCollectionControl::kTemplateKey, [](engine::GameObject& root) { BuildReveal(root); });
  templates.Register(kCardKey, [](engine::GameObject& root) { BuildCard(root); });
  templates.Register(kIllustrationKey, [](engine::GameObject& root) { BuildIllustration(root); });
}

}  // namespace qylvane
