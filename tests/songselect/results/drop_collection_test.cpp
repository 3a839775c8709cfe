// The drop reveal's cards over scripted content: an item type without a card is passed over, and an
// illustration whose high-resolution image fails keeps its cover.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/asset_system.h"
#include "engine/core/templates.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/test_world.h"
#include "songselect/results/after_play_templates.h"
#include "songselect/results/drop_collection_control.h"

namespace qylvane {
namespace {

// Holds a reveal built over a provider that knows one illustration: its cover loads, its
// high-resolution image fails.
class DropCards : public ::testing::Test {
 protected:
  DropCards() {
    world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    // Registration comes before Instantiate, which asks for the reveal by its template key.
    AfterPlayTemplates::Register();
    provider->Add("illustration.a", std::make_shared<engine::Sprite>());
    provider->AddFailure("illustration.a.HiRes");
    reveal = engine::Instantiate(DropCollectionControl::kTemplateKey)->GetComponent<DropCollectionControl>();
  }

  engine::testing::TestWorld world;
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  engine::Ref<DropCollectionControl> reveal;
};

TEST_F(DropCards, AnItemWithoutACardIsPassedOverAndAFailedHighResolutionImageKeepsTheCover) {
  ASSERT_TRUE(reveal);
  // The unknown kind comes first, so a card for the illustration shows that the reveal moved on
  // and did not stop there.
  reveal->SetDrops({"layout.unknownKind", "illustration.a"});
  world.StepFor(0.7);
  DropCollectionItem* card = reveal->currentCard();
  ASSERT_TRUE(card);
  auto* view = card->content->children().front()->GetComponent<DropIllustrationItem>();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->shownKey(), "illustration.a");
  EXPECT_TRUE(view->image->sprite()) << "the cover stays";
  // The card on show holds the cover's only live handle; the failed load has not made it let go.
  EXPECT_EQ(provider->LiveHandles("illustration.a"), 1);

  // Nothing is left after this card, so continuing ends the whole reveal. `card` and `view` are
  // raw pointers and must not be used from here on.
  reveal->Continue();
  world.StepFor(0.5);
  EXPECT_EQ(provider->LiveHandles("illustration.a"), 0) << "the card gave its handles back";
  // `reveal` is a Ref and tests false once its object is destroyed, which makes this check
  // possible.
  EXPECT_FALSE(reveal) << "the reveal went after its last card";
}

}  // namespace
}  // namespace qylvane
