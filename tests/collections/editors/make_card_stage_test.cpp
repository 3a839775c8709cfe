// The make-card editor's stages, its per-frame operation lock, the save and the card's panel size.
#include <gtest/gtest.h>

#include "collections/editors/make_card_stage.h"

namespace qylvane {
namespace {

using Step = MakeCardStage::Step;
using Action = MakeCardStage::Action;

// Drives MakeCardStage on its own, with no scene around it. Each table case replays earlier
// operations on a fresh stage, then checks both the Action handed back and the step the stage ends
// on. Confirm, Cancel and SelectArt share one operation per frame, so a sequence needs EndFrame
// between its operations. The other tests cover what a save contains, how a layout id becomes a
// template key, and the panel's scale.
TEST(MakeCardStage, ConfirmAndCancelStepThroughTheStages) {
  enum Op { Confirm, Cancel };
  struct Case {
    std::vector<Op> before;
    Op op;
    Action action;
    Step after;
  } cases[] = {
      {{}, Confirm, Action::FlyToPlayerBar, Step::AtPlayerBar},
      {{}, Cancel, Action::Close, Step::Cancelled},
      {{Confirm}, Confirm, Action::Save, Step::Saved},
      {{Confirm}, Cancel, Action::BackToChoose, Step::ChooseBackground},
      {{Confirm, Cancel}, Confirm, Action::FlyToPlayerBar, Step::AtPlayerBar},
      {{Confirm, Confirm}, Confirm, Action::None, Step::Saved},
      {{Confirm, Confirm}, Cancel, Action::None, Step::Saved},
      {{Cancel}, Cancel, Action::None, Step::Cancelled},
      {{Cancel}, Confirm, Action::None, Step::Cancelled},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    MakeCardStage stage;
    for (Op op : cases[i].before) {
      op == Confirm ? stage.Confirm() : stage.Cancel();
      // Without this the second operation of a case such as {Confirm, Cancel} would be refused
      // with Action::None and the stage would never reach the state under test.
      stage.EndFrame();
    }
    EXPECT_EQ(cases[i].op == Confirm ? stage.Confirm() : stage.Cancel(), cases[i].action) << i;
    EXPECT_EQ(stage.step(), cases[i].after) << i;
  }
}

TEST(MakeCardStage, OneOperationPerFrame) {
  MakeCardStage stage;
  EXPECT_TRUE(stage.SelectArt("illustration.fl05"));
  // Picking art used up this frame's operation, so Confirm is refused, and so is the second pick;
  // the first background has to survive both.
  EXPECT_EQ(stage.Confirm(), Action::None);
  EXPECT_FALSE(stage.SelectArt("illustration.fl20"));
  stage.EndFrame();
  EXPECT_EQ(stage.Confirm(), Action::FlyToPlayerBar);
  EXPECT_EQ(stage.Cancel(), Action::None);
  EXPECT_EQ(stage.step(), Step::AtPlayerBar);
  EXPECT_EQ(stage.background(), "illustration.fl05");
}

TEST(MakeCardStage, SaveWritesTheBackgroundOnlyWhenPicked) {
  MakeCardStage stage;
  // confirmEnabled reports whether art was picked, but Confirm does not depend on it: the first
  // case of the table above confirms a stage with no art.
  EXPECT_FALSE(stage.confirmEnabled());
  EXPECT_FALSE(stage.SaveFor("layout.dusk").backgroundId.has_value());
  EXPECT_EQ(stage.SaveFor("layout.dusk").layoutId, "layout.dusk");
  stage.SelectArt("altIllustration.fl05.1");
  stage.EndFrame();
  stage.SelectArt("illustration.fl20");
  EXPECT_TRUE(stage.confirmEnabled());
  EXPECT_EQ(stage.SaveFor("layout.dusk").backgroundId, "illustration.fl20");
}

TEST(MakeCardStage, TemplateAndPanelScale) {
  // The leading "layout." is swapped for "qylcard." and the rest is kept whole, dots included; an
  // id with another prefix has no template.
  EXPECT_EQ(MakeCardStage::TemplateOf("layout.dusk"), "qylcard.dusk");
  EXPECT_EQ(MakeCardStage::TemplateOf("layout.a.b"), "qylcard.a.b");
  EXPECT_FALSE(MakeCardStage::TemplateOf("illustration.fl05").has_value());
  struct Case {
    float target, scale;
  } cases[] = {{1072, 1.0f}, {1500, 1.0f}, {1071, 0.999f}, {572, 0.5f}};
  // The cases fit (target - 72) / 1000 capped at 1: 572 gives 500 / 1000 = 0.5, and 1072 is the
  // first width at full scale.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(MakeCardStage::CardScale(c.target), c.scale) << c.target;
}

}  // namespace
}  // namespace qylvane
