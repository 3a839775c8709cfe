// The avatar editor's confirm: the card takes the illustration and the crop position, keeps its other
// fields and starts its upload.
#include <gtest/gtest.h>

#include "collections/editors/avatar_confirm.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

// Writes two crops onto one card through AvatarConfirm::WriteCard, first one without a gesture and
// then one after a pinch. The fields are read straight after each call, and a counting upload
// starter shows that each write starts exactly one upload.
TEST(AvatarConfirm, WritesAvatarIdAndPositionAndUploads) {
  engine::testing::TestWorld world;
  int uploads = 0;
  QylcardInfo::SetUploadStarter([&uploads](QylcardInfo&) { ++uploads; });
  QylcardInfo card;
  card.layoutId = "layout.dusk";
  card.bioId1 = "bio.bright.1";
  const auto inFrame = [](CropAvatarRules::Point) { return true; };

  CropAvatarRules untouched(1.0f, {500, 500});
  AvatarConfirm::WriteCard(card, "illustration.fl05", untouched);
  EXPECT_EQ(card.avatarId, "illustration.fl05");
  EXPECT_FLOAT_EQ(card.avatarPos.x, 0.0f) << "no gesture: (0, 0, 1)";
  EXPECT_FLOAT_EQ(card.avatarPos.y, 0.0f);
  EXPECT_FLOAT_EQ(card.avatarPos.z, 1.0f);
  EXPECT_EQ(card.layoutId, "layout.dusk");
  EXPECT_EQ(card.bioId1, "bio.bright.1");
  EXPECT_EQ(uploads, 1);

  CropAvatarRules zoomed(1.0f, {500, 500});
  // The fingers go from 200 to 400 apart around the centre, so the zoom is 400 / 200 = 2. The
  // offset stays 0, which is stored as 0.5 once a gesture was made.
  zoomed.Update({{1, {400, 500}, true}, {2, {600, 500}, true}}, inFrame);
  zoomed.Update({{1, {300, 500}, false}, {2, {700, 500}, false}}, inFrame);
  AvatarConfirm::WriteCard(card, "altIllustration.fl05.1", zoomed);
  EXPECT_EQ(card.avatarId, "altIllustration.fl05.1");
  EXPECT_FLOAT_EQ(card.avatarPos.x, 0.5f);
  EXPECT_FLOAT_EQ(card.avatarPos.z, 2.0f);
  EXPECT_EQ(uploads, 2);
}

}  // namespace
}  // namespace qylvane
