// The after-play presentation's stages drawn at the 1080 x 1920 reference size over the song panel:
// the dot gain (after_play_dot_gain.png), the negative change (after_play_dot_loss.png) and a card of
// the drop reveal (after_play_drop_card.png), saved under build/<preset>/screenshots/; the checks read
// each display's plate and the card's picture.
#include <gtest/gtest.h>

#include <string>

#include "songselect/results/after_play_presentation.h"
#include "tests/songselect/panel/picture_rig.h"
#include "tests/songselect/panel/song_panel_world.h"

namespace qylvane {
namespace {

using testing::SongPanelWorld;

// The picture rig runs from before the panel is opened until TearDown. The presentation is a
// component of the panel world's screen, so show is a plain pointer that does not own it.
class PresentationPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start();
    p.OpenReady(p.LevelById("lumen"));
    show = &p.screen->AddComponent<AfterPlayPresentation>();
    show->songPanel = p.panel;
    show->displayParent = p.screen;
  }
  void TearDown() override { rig.Stop(); }

  void Save(const std::string& file) { rig.Save(file); }
  bool Shows(engine::GameObject& object, float dx, float dy, engine::Color want) {
    return rig.Shows(object, dx, dy, want);
  }
  static AfterPlayResult Answer(int newDot, int deltaDot) {
    AfterPlayResult answer;
    answer.newDot = newDot;
    answer.deltaDot = deltaDot;
    return answer;
  }

  testing::PictureRig rig;
  SongPanelWorld p;
  AfterPlayPresentation* show = nullptr;
};

TEST_F(PresentationPicture, TheDotGainOverThePanel) {
  show->StartDot(Answer(130, 30));
  // By 3.4 seconds the count from 100 has reached 130, so the picture shows the final balance and
  // not a number on its way.
  p.w.world.StepFor(3.4);
  ASSERT_TRUE(show->dot());
  Save("after_play_dot_gain.png");
  EXPECT_EQ(show->dot()->dotText->text(), "130");
  const kit::Theme& theme = kit::Theme::Game();
  EXPECT_TRUE(
      Shows(*engine::testing::WidgetDriver::Find(show->dot()->gameObject(), "Bar/Mark"), 20, 20, theme.colours.dot));
}

TEST_F(PresentationPicture, TheNegativeChangeWithItsBubble) {
  show->StartDot(Answer(95, -5));
  // A loss uses dotFull instead of dot. At 3.5 seconds its bubble is still up, as it goes about
  // five seconds after it has been shown.
  p.w.world.StepFor(3.5);
  ASSERT_TRUE(show->dotFull());
  Save("after_play_dot_loss.png");
  const kit::Theme& theme = kit::Theme::Game();
  EXPECT_TRUE(Shows(*show->dotFull()->bubble, 10, 10, theme.colours.quiet));
}

TEST_F(PresentationPicture, ADropCardOverTheDimmedScreen) {
  // A change of 0 skips the dot display, which leads to the drops sooner.
  AfterPlayResult answer = Answer(100, 0);
  answer.dropedItems = {{"illustration.emberline", 1}};
  show->StartLevelOver(LastResultStore::Save("chart.lumen.EZ", "u-1", SongPanelWorld::SampleResult(91)), nullptr);
  show->StartDot(answer);
  // The reveal opens after about three seconds, two for the level-over stage and one of pause; the
  // rest lets the card bring in its picture.
  p.w.world.StepFor(3.8);
  ASSERT_TRUE(show->reveal());
  ASSERT_TRUE(show->reveal()->currentCard());
  Save("after_play_drop_card.png");
  engine::GameObject* content = show->reveal()->currentCard()->content.Get();
  ASSERT_TRUE(content);
  // The picture's own colours are not fixed here. The check asks merely that the card's plain
  // panel colour is no longer seen at its middle.
  EXPECT_FALSE(Shows(*content, 450, 253, kit::Theme::Game().items.panel)) << "the picture covers the card's middle";
}

}  // namespace
}  // namespace qylvane
