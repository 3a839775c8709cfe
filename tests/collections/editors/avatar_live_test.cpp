// The avatar editor's confirm against the running local game server: the card's avatarId and avatarPos
// reach the server as the crop left them.
#include <gtest/gtest.h>

#include <optional>

#include "collections/editors/set_avatar_control.h"
#include "collections/illustrations/collections_illustration_tab_control.h"
#include "tests/collections/editors/fingers.h"
#include "tests/collections/live_session.h"

namespace qylvane {
namespace {

using testing::CollectionsLiveTest;
using testing::Fingers;

class AvatarLiveTest : public CollectionsLiveTest {};

TEST_F(AvatarLiveTest, ConfirmUploadsTheAvatarIdAndItsPosition) {
  ASSERT_NE(account->user, nullptr);
  // Owned here: the card command stores the avatar it is sent.
  account->user->getItems.push_back({"illustration.fl05", 1});
  CollectionsControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  std::shared_ptr<Fingers> fingers = Fingers::Install(w.world);
  const std::string scene = std::string(CollectionsControl::kSceneName) + "/";
  ASSERT_TRUE(fingers->Tap(scene + "Tab.illustration"));
  w.world.StepFor(0.6);
  auto& tab = dynamic_cast<CollectionsIllustrationTabControl&>(*screen->collectionsTabControl->tabs()[2]);
  ASSERT_TRUE(fingers->Tap(scene + "Contents/Illustration/List/Content/Item0"));
  w.world.StepFor(0.6);
  ASSERT_TRUE(tab.largeView());
  ASSERT_EQ(tab.largeView()->IllustrationId(), "illustration.fl05");
  ASSERT_TRUE(fingers->Tap(scene + "LargeIllustrations/Large/Title/SetAvatar"));
  SetAvatarControl* editor = tab.largeView()->avatarEditor();
  ASSERT_TRUE(editor);
  w.world.StepFor(0.5);
  // Zoom to 2 over the frame's centre, then drag the picture 200 units right: x = 200 of B = 451.
  const float cx = 540, cy = 1160;
  fingers->Both(engine::TouchPhase::Began, cx - 100, cy, cx + 100, cy);
  fingers->Both(engine::TouchPhase::Moved, cx - 200, cy, cx + 200, cy);
  fingers->Both(engine::TouchPhase::Ended, cx - 200, cy, cx + 200, cy);
  fingers->Down(0, cx, cy);
  fingers->Move(0, cx + 200, cy);
  fingers->Up(0, cx + 200, cy);
  ASSERT_TRUE(fingers->Tap(scene + "LargeIllustrations/AvatarEditor/Confirm"));
  Await([&] { return !tab.largeView()->avatarEditor(); }, "the flight");
  Await([&] { return !account->user->qylcard.uploading; }, "the card's upload");

  const float relX = 200.0f / 451.0f * 0.5f + 0.5f;
  std::optional<User> there = testing::ServerUser(w.world);
  ASSERT_TRUE(there.has_value());
  EXPECT_EQ(there->qylcard.avatarId, "illustration.fl05");
  EXPECT_NEAR(there->qylcard.avatarPos.x, relX, 1e-4f);
  EXPECT_NEAR(there->qylcard.avatarPos.y, 0.5f, 1e-4f);
  EXPECT_NEAR(there->qylcard.avatarPos.z, 2.0f, 1e-4f);
  EXPECT_EQ(there->qylcard.layoutId, account->user->qylcard.layoutId) << "the rest of the card as it was";
}

}  // namespace
}  // namespace qylvane
