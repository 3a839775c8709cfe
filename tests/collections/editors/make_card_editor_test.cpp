// The make-card editor over a large layout view, by taps: the owned illustrations as entries, the
// stage table (confirm to the player bar, cancel back, confirm and save with the last picked
// background), one pick a frame, the input held while the card arrives and after each pick, cancel
// that changes nothing, and templates or a player bar that are missing leaving the view usable. The
// screenshot is collections_make_card.png.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "cards/bar/player_bar_control.h"
#include "cards/bar/player_bar_template.h"
#include "cards/card/qylcard_upload.h"
#include "collections/editors/make_card_controls.h"
#include "collections/layouts/collections_layout_tab_control.h"
#include "engine/core/templates.h"
#include "tests/collections/collections_world.h"
#include "tests/support/screen_picture.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

using Step = MakeCardStage::Step;
using testing::CollectionsWorld;

// Drives the make-card editor with a user whose card differs from what the tests pick, and checks
// both the user's card and the copies collected in sent. OpenLarge comes first, then PlaceBar
// where a test wants the player bar, then the editor. A first confirm moves the card to the bar's
// place and a second one saves. The cases without a bar or with a failed template must end with
// the input free and the large view closable.
struct MakeCardWorld : CollectionsWorld {
  MakeCardWorld() {
    user->username = "Mara#2041";
    user->qylcard.avatarId = "illustration.fl05";
    user->qylcard.backgroundId = "illustration.fl20";
    user->qylcard.layoutId = "layout.aurora";
    // fl07 is owned twice and layouts stand in between, yet the panel shows two entries, fl07 and
    // then fl05: layouts are left out and a repeated illustration gets one entry.
    user->getItems = {{"illustration.fl07", 1},
                      {"layout.tide", 1},
                      {"illustration.fl05", 1},
                      {"illustration.fl07", 2},
                      {"layout.nowhere", 1}};
    QylcardUpload::Current().user = [this] { return user; };
    QylcardUpload::Current().send = [this](const QylcardInfo& copy, std::function<void()> done, auto) {
      // Stores the card as it was when sent. done runs before send returns, so no test has to wait
      // for an upload.
      sent.push_back(copy);
      done();
    };
  }
  // The hooks capture this, so they must be gone before the members they use are destroyed.
  ~MakeCardWorld() { QylcardUpload::Current() = {}; }

  // After entering: the scene switch takes the objects of the scene before.
  void PlaceBar() {
    // ASSERT needs a function that returns void. A failure here leaves PlaceBar only, and the
    // calling test goes on.
    ASSERT_TRUE(engine::Instantiate(PlayerBarTemplate::kKey));
    world.Step();
    ASSERT_TRUE(PlayerBarControl::controller());
  }
  // The large view of the cell `index`, closable.
  CollectionsLayoutTabControl& OpenLarge(int index = 0) {
    CollectionsControl* screen = Enter();
    EXPECT_TRUE(screen);
    EXPECT_TRUE(Tap("Tab.layout"));
    world.StepFor(0.6);
    auto& tab = dynamic_cast<CollectionsLayoutTabControl&>(*screen->collectionsTabControl->tabs()[3]);
    EXPECT_TRUE(Tap(std::string(kGrid) + "Item" + std::to_string(index)));
    // The view refuses to close until allowHide is true, so tests that tap it away later depend on
    // this wait.
    EXPECT_TRUE(world.StepUntil([&] { return tab.largeView() && tab.largeView()->allowHide(); }));
    return tab;
  }
  // Opens the editor and waits until the card sits in the panel and the input is free.
  MakeCardPanelControl* OpenEditor(CollectionsLayoutTabControl& tab) {
    // Returns null when no card or panel was made. The card has arrived once its place is the
    // panel's card slot, and the 0.55 s after that outlast the half second for which the input is
    // still held.
    EXPECT_TRUE(Tap("LargeLayouts/MakeCard"));
    MakeCardItemControl* card = tab.largeView()->editorCard();
    if (!card || !card->panel()) return nullptr;
    MakeCardPanelControl* panel = card->panel();
    EXPECT_TRUE(world.StepUntil([&] { return card->place() == &panel->cardRectTransform->gameObject(); }));
    world.StepFor(0.55);
    return panel;
  }
  // The index is the position in the panel's entries, so 0 is fl07 and 1 is fl05.
  bool TapArt(int index) { return Tap(std::string(kPanel) + "/Sheet/List/Content/Art" + std::to_string(index)); }
  bool TapConfirm() { return Tap(std::string(kPanel) + "/Sheet/Confirm"); }
  bool TapCancel() { return Tap(std::string(kPanel) + "/Sheet/Cancel"); }
  static bool Usable() { return !TouchBlocker::Blocked() && !BottomBar::BackLock().Locked(); }

  static constexpr const char* kGrid = "Contents/Layout/List/Content/";
  static constexpr const char* kPanel = "LargeLayouts/MakeCardPanel";
  std::vector<QylcardInfo> sent;
};

// Opens the editor by a plain tap instead of OpenEditor, because the states during the card's
// arrival are checked too.
TEST(MakeCardEditor, StagesThroughTheScreenSaveTheLastPickedBackgroundWithTheLayout) {
  MakeCardWorld w;
  CollectionsLayoutTabControl& tab = w.OpenLarge();
  w.PlaceBar();
  LargeLayoutItem& large = *tab.largeView();
  ASSERT_TRUE(w.Tap("LargeLayouts/MakeCard"));
  // The fades are checked right after the tap, while the card is still on its way, and must be
  // back at 1 when the editor closes.
  EXPECT_FLOAT_EQ(large.layoutItemFade->alpha(), 0.0f) << "the large card hides behind the editor's copy";
  EXPECT_FLOAT_EQ(large.makeCardEntry()->group->alpha(), 0.0f);
  EXPECT_FALSE(w.Usable()) << "held while the card comes";
  MakeCardItemControl* card = large.editorCard();
  ASSERT_TRUE(card && card->panel());
  MakeCardPanelControl& panel = *card->panel();
  ASSERT_TRUE(w.world.StepUntil([&] { return card->place() == &panel.cardRectTransform->gameObject(); }));
  ASSERT_TRUE(card->qylcard());
  EXPECT_TRUE(card->qylcard()->border->activeSelf()) << "the editor's copy has its border";
  EXPECT_FALSE(w.Usable()) << "until half a second after the card arrived";
  w.world.StepFor(0.55);
  EXPECT_TRUE(w.Usable());

  ASSERT_EQ(panel.entries().size(), 2u);
  EXPECT_EQ(panel.entries()[0]->Key(), "illustration.fl07");
  EXPECT_EQ(panel.entries()[1]->Key(), "illustration.fl05");
  EXPECT_FALSE(panel.confirmButton->interactable()) << "nothing picked yet";

  ASSERT_TRUE(w.TapArt(1));
  // A pick reaches both the editor's item and the card inside it, and they have to agree.
  EXPECT_EQ(card->bgKey(), "illustration.fl05");
  EXPECT_EQ(card->qylcard()->bgKey(), "illustration.fl05");
  EXPECT_TRUE(panel.confirmButton->interactable());
  EXPECT_TRUE(panel.entries()[1]->selectedMark->activeSelf());
  w.world.StepFor(0.1);
  EXPECT_TRUE(w.Usable()) << "the pick holds the input for 0.06 s";
  // Picking fl07 after fl05 moves the mark, and fl07 is what the save below must store.
  ASSERT_TRUE(w.TapArt(0));
  EXPECT_FALSE(panel.entries()[1]->selectedMark->activeSelf());
  EXPECT_TRUE(panel.entries()[0]->selectedMark->activeSelf());
  w.world.StepFor(0.1);

  struct Move {
    bool confirm;
    Step step;
    const char* where;
  };
  // Cancel at the bar goes back one stage instead of closing the editor. The list ends at the bar,
  // so the next confirm is the one that saves.
  const Move moves[] = {
      {true, Step::AtPlayerBar, "the bar's card place"},
      {false, Step::ChooseBackground, "back in the panel"},
      {true, Step::AtPlayerBar, "the bar's card place again"},
  };
  for (const Move& m : moves) {
    ASSERT_TRUE(m.confirm ? w.TapConfirm() : w.TapCancel()) << m.where;
    EXPECT_EQ(panel.step(), m.step) << m.where;
    // At the bar the card's place is the panel object itself, while during the choice it is the
    // slot inside the panel.
    engine::GameObject* expected =
        m.step == Step::AtPlayerBar ? &panel.gameObject() : &panel.cardRectTransform->gameObject();
    EXPECT_EQ(card->place(), expected) << m.where;
    w.world.StepFor(0.1);
  }
  EXPECT_EQ(w.user->qylcard.layoutId, "layout.aurora") << "nothing saved before the second confirm";

  // The user's card is written within this tap, before the panel has gone.
  ASSERT_TRUE(w.TapConfirm());
  EXPECT_EQ(w.user->qylcard.backgroundId, "illustration.fl07");
  EXPECT_EQ(w.user->qylcard.layoutId, "layout.tide");
  EXPECT_EQ(w.user->qylcard.avatarId, "illustration.fl05") << "the rest stays";
  ASSERT_TRUE(w.world.StepUntil([] { return !CollectionsWorld::Find(MakeCardWorld::kPanel); }))
      << "the panel goes when the bar's card-hide starts";
  // The editor's card and panel are gone now, so card and panel must not be used below.
  EXPECT_FALSE(large.editorCard());
  ASSERT_EQ(w.sent.size(), 1u);
  EXPECT_EQ(w.sent[0].backgroundId, "illustration.fl07");
  EXPECT_EQ(w.sent[0].layoutId, "layout.tide");
  // The bar already shows the card of the saved layout, tide.
  EXPECT_EQ(PlayerBarControl::controller()->qylcardAssetRef()->Key(), "qylcard.tide");
  EXPECT_FLOAT_EQ(large.layoutItemFade->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(large.makeCardEntry()->group->alpha(), 1.0f);
  EXPECT_GT(large.hidePlayerBarTime(), 0) << "the bar hides 4 s after the card was made";
  // 4.1 s outlast the 4 s, and -1 means that no hiding is pending any more.
  w.world.StepFor(4.1);
  EXPECT_FLOAT_EQ(large.hidePlayerBarTime(), -1);
  EXPECT_TRUE(w.Usable());
  ASSERT_TRUE(w.Tap("LargeLayouts/Large"));
  EXPECT_FALSE(tab.largeView()) << "the view closes as before";
}

// Here cancel comes while the background is being chosen, so it closes the editor. The pick made
// before it must not reach the user's card.
TEST(MakeCardEditor, TwoPicksInOneFrameTakeTheFirstAndCancelChangesNothing) {
  MakeCardWorld w;
  CollectionsLayoutTabControl& tab = w.OpenLarge();
  MakeCardPanelControl* panel = w.OpenEditor(tab);
  ASSERT_TRUE(panel);
  ASSERT_EQ(panel->entries().size(), 2u);
  // Click is called on the entries directly with no step between, which puts both picks into one
  // frame. The second is dropped, so entry 1 stays selected.
  panel->entries()[1]->Click();
  panel->entries()[0]->Click();
  EXPECT_EQ(panel->selectedArtItem(), panel->entries()[1].Get());
  // Lets the 0.06 s hold of the pick run out, so that the cancel tap is taken.
  w.world.StepFor(0.1);
  {
    testing::ScreenPicture picture;
    ASSERT_TRUE(picture.ok());
    picture.Save("collections_make_card.png");
  }
  ASSERT_TRUE(w.TapCancel());
  EXPECT_FALSE(CollectionsWorld::Find(MakeCardWorld::kPanel));
  EXPECT_FALSE(tab.largeView()->editorCard());
  EXPECT_FLOAT_EQ(tab.largeView()->layoutItemFade->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(tab.largeView()->makeCardEntry()->group->alpha(), 1.0f);
  EXPECT_EQ(w.user->qylcard.backgroundId, "illustration.fl20");
  EXPECT_EQ(w.user->qylcard.layoutId, "layout.aurora");
  EXPECT_TRUE(w.sent.empty());
  EXPECT_TRUE(w.Usable());
  ASSERT_TRUE(w.Tap("LargeLayouts/Large"));
  EXPECT_FALSE(tab.largeView());
}

TEST(MakeCardEditor, WithoutAPlayerBarTheSaveStillClosesThePanelAndAPickIsOptional) {
  MakeCardWorld w;
  CollectionsLayoutTabControl& tab = w.OpenLarge();
  MakeCardPanelControl* panel = w.OpenEditor(tab);
  ASSERT_TRUE(panel);
  // The confirm button waits for a pick; the panel's own confirm saves the layout alone.
  panel->Confirm();
  // The first confirm only moves the stage to the bar. The second, one frame later, saves.
  w.world.Step();
  panel->Confirm();
  w.world.Step();
  // With no bar there is no card-hide to wait for, so the panel is gone after a single frame.
  EXPECT_FALSE(CollectionsWorld::Find(MakeCardWorld::kPanel));
  EXPECT_FALSE(tab.largeView()->editorCard());
  EXPECT_EQ(w.user->qylcard.layoutId, "layout.tide");
  EXPECT_EQ(w.user->qylcard.backgroundId, "illustration.fl20") << "no pick keeps the background";
  EXPECT_TRUE(w.Usable());
  ASSERT_TRUE(w.Tap("LargeLayouts/Large"));
  EXPECT_FALSE(tab.largeView());
}

// Either failure has to give back the input and show the large card again, since no editor is left
// that could do so later.
TEST(MakeCardEditor, TemplatesThatFailLeaveTheLargeViewUsable) {
  struct Case {
    const char* what;
    int cell;
    bool panelMissing;
  };
  const Case cases[] = {{"the editor's card does not load", 1, false}, {"the panel cannot be made", 0, true}};
  for (const Case& c : cases) {
    // Each case gets a world of its own, so no card, lock or replaced factory carries over.
    MakeCardWorld w;
    CollectionsLayoutTabControl& tab = w.OpenLarge(c.cell);
    // The factory is replaced before the tap, because the panel is asked for when the editor
    // opens.
    if (c.panelMissing) tab.makeEditorPanel = [](engine::RectTransform&) -> MakeCardPanelControl* { return nullptr; };
    ASSERT_TRUE(w.Tap("LargeLayouts/MakeCard")) << c.what;
    w.world.StepFor(0.3);
    EXPECT_FALSE(CollectionsWorld::Find(MakeCardWorld::kPanel)) << c.what;
    EXPECT_FALSE(tab.largeView()->editorCard()) << c.what;
    EXPECT_TRUE(w.Usable()) << c.what;
    EXPECT_FLOAT_EQ(tab.largeView()->layoutItemFade->alpha(), 1.0f) << c.what;
    // A failed opening saves nothing, so the layout is still the one from the constructor.
    EXPECT_EQ(w.user->qylcard.layoutId, "layout.aurora") << c.what;
    ASSERT_TRUE(w.Tap("LargeLayouts/Large")) << c.what;
    EXPECT_FALSE(tab.largeView()) << c.what << ": still closes";
  }
}

}  // namespace
}  // namespace qylvane
