// The avatar editor over an owned illustration's large view, driven by fingers and the wheel: the
// crop's gesture script (drag, pinch, wheel, where a gesture may start), the confirm that flies the
// avatar into the player bar and writes and uploads avatarId and avatarPos, cancel, the first half
// second in which neither is taken, and a missing template. The screenshots are
// collections_avatar_editor.png and collections_illustration_owned.png (the large view it opens from).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "cards/bar/player_bar_control.h"
#include "cards/bar/player_bar_template.h"
#include "cards/card/qylcard_upload.h"
#include "collections/editors/set_avatar_control.h"
#include "collections/illustrations/collections_illustration_tab_control.h"
#include "engine/core/templates.h"
#include "tests/collections/collections_world.h"
#include "tests/collections/editors/fingers.h"
#include "tests/support/screen_picture.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

using engine::TouchPhase;
using testing::CollectionsWorld;
using testing::Fingers;

// The frame's centre on the reference screen and a point beside it.
constexpr float kCx = 540;
// The centre is (540, 1160). y grows upwards, so a drag down by 100 gives an offset of -100.
constexpr float kCy = 960 + 200;
// 1750 is 590 above the centre, beyond the frame's half side of 451, so a gesture beginning at
// this height starts outside the frame.
constexpr float kBesideY = 1750;

// The user owns fl05 and fl07, and the card holds fl07 with a crop of its own, so a written card
// and an untouched one both differ from the defaults. Uploads are collected in sent. A test calls
// OpenLargeView first, because that installs fingers, and OpenEditor after it.
struct AvatarWorld : CollectionsWorld {
  AvatarWorld() {
    user->username = "Mara#2041";
    user->qylcard.avatarId = "illustration.fl07";
    user->qylcard.avatarPos = {0.2f, 0.3f, 1.5f};
    user->qylcard.layoutId = "layout.aurora";
    user->getItems = {{"illustration.fl05", 1}, {"illustration.fl07", 1}};
    QylcardUpload::Current().user = [this] { return user; };
    // Keeps the card as it was when sent and calls done before returning, so an upload is over
    // within the same call.
    QylcardUpload::Current().send = [this](const QylcardInfo& copy, std::function<void()> done, auto) {
      sent.push_back(copy);
      done();
    };
  }
  // Both hooks capture this and live in shared state, so they are cleared here, in the destructor
  // body, which runs before sent and the base's members are destroyed.
  ~AvatarWorld() { QylcardUpload::Current() = {}; }

  // Item0 is fl05, the illustration that a confirm then writes to the card. The cast to a
  // reference throws if the third tab has another type, so a changed tab order stops the test
  // here.
  CollectionsIllustrationTabControl& OpenLargeView() {
    CollectionsControl* screen = Enter();
    EXPECT_TRUE(screen);
    fingers = Fingers::Install(world);
    EXPECT_TRUE(fingers->Tap(Path("Tab.illustration")));
    world.StepFor(0.6);
    auto& tab = dynamic_cast<CollectionsIllustrationTabControl&>(*screen->collectionsTabControl->tabs()[2]);
    EXPECT_TRUE(fingers->Tap(Path("Contents/Illustration/List/Content/Item0")));
    world.StepFor(0.6);
    return tab;
  }
  // Tap steps three frames, and the editor has to exist by the time it returns. Null means that
  // the large view or its editor is absent, which the missing-template case expects.
  SetAvatarControl* OpenEditor(CollectionsIllustrationTabControl& tab) {
    EXPECT_TRUE(fingers->Tap(Path("LargeIllustrations/Large/Title/SetAvatar")));
    return tab.largeView() ? tab.largeView()->avatarEditor() : nullptr;
  }
  // Taps need the scene name in front, whereas CollectionsWorld::Find is given the path inside the
  // scene.
  static std::string Path(const std::string& path) { return std::string(CollectionsControl::kSceneName) + "/" + path; }
  static bool Usable() { return !TouchBlocker::Blocked() && !BottomBar::BackLock().Locked(); }

  std::shared_ptr<Fingers> fingers;
  std::vector<QylcardInfo> sent;
};

// The steps share one crop and run in order, so each expected x, y and zoom builds on the step
// before: the drag needs the zoom of 2 that the pinch left. The offset may reach 451 x (zoom - 1)
// to either side. The script starts right after the editor opens, without the half-second wait
// that confirm and cancel need.
TEST(AvatarEditor, GestureScriptDragsPinchesAndWheelsTheCropWithinItsBounds) {
  AvatarWorld w;
  CollectionsIllustrationTabControl& tab = w.OpenLargeView();
  SetAvatarControl* editor = w.OpenEditor(tab);
  ASSERT_TRUE(editor);
  CropAvatarControl& crop = *editor->cropAvatarControl;
  struct Step {
    const char* what;
    std::function<void(Fingers&)> act;
    float x, y, s;
  };
  const Step steps[] = {
      {"one finger at zoom 1 moves nothing",
       [](Fingers& f) {
         // At zoom 1 the bound is 451 x 0 = 0, so the 160 units are clamped away.
         f.Down(0, kCx, kCy);
         f.Move(0, kCx + 160, kCy);
         f.Up(0, kCx + 160, kCy);
       },
       0, 0, 1},
      {"a pinch begun beside the frame is no gesture",
       [](Fingers& f) {
         // Spreading from 200 to 600 would triple the zoom if it counted, so a zoom still at 1
         // shows that the starting point decides.
         f.Both(TouchPhase::Began, kCx - 100, kBesideY, kCx + 100, kBesideY);
         f.Both(TouchPhase::Moved, kCx - 300, kBesideY, kCx + 300, kBesideY);
         f.Both(TouchPhase::Ended, kCx - 300, kBesideY, kCx + 300, kBesideY);
       },
       0, 0, 1},
      {"spreading to twice the distance doubles the zoom",
       [](Fingers& f) {
         f.Both(TouchPhase::Began, kCx - 100, kCy, kCx + 100, kCy);
         // The zoom becomes 400 / 200 = 2, and the midpoint rests on the centre, so the offset
         // stays 0.
         f.Both(TouchPhase::Moved, kCx - 200, kCy, kCx + 200, kCy);
         f.Both(TouchPhase::Ended, kCx - 200, kCy, kCx + 200, kCy);
       },
       0, 0, 2},
      {"a drag at zoom 2 moves the picture, held within 451 of the centre",
       [](Fingers& f) {
         f.Down(0, kCx, kCy);
         f.Move(0, kCx + 200, kCy - 100);
         // The finger is now 500 from its start: x is cut to 451, while y keeps its -100.
         f.Move(0, kCx + 500, kCy - 100);
         f.Up(0, kCx + 500, kCy - 100);
       },
       451, -100, 2},
      {"a second finger put down anywhere joins the running gesture",
       [](Fingers& f) {
         f.Down(0, kCx - 100, kCy);
         f.Down(1, kCx + 100, kBesideY);
         // The fingers close from 200 across and 590 up, about 623 apart, to 200 apart. 2 x 200 /
         // 623 is about 0.64, which is held at 1, where the offset's bound is 0.
         f.Move(1, kCx + 100, kCy);
         f.Up(0, kCx - 100, kCy);
         f.Up(1, kCx + 100, kCy);
       },
       // The new finger is remembered where it touched (786 from the other); closing to 200 zooms
       // down to 1, where the offset goes.
       0, 0, 1},
      {"pinching beyond 3 stops at 3, the point under the fingers kept",
       [](Fingers& f) {
         f.Both(TouchPhase::Began, kCx - 100, kCy, kCx + 100, kCy);
         // 800 / 200 asks for a zoom of 4, which is cut to 3.
         f.Both(TouchPhase::Moved, kCx - 400, kCy, kCx + 400, kCy);
         f.Both(TouchPhase::Ended, kCx - 400, kCy, kCx + 400, kCy);
       },
       0, 0, 3},
      {"the wheel beside the frame does nothing", [](Fingers& f) { f.Wheel(kCx, kBesideY, 2); }, 0, 0, 3},
      {"the wheel over the frame zooms out around the pointer", [](Fingers& f) { f.Wheel(kCx + 902 / 4.0f, kCy, -2); },
       // s' = 3 / 1.21; x' = 225.5 - (s'/3) x 225.5.
       225.5f - 225.5f / 1.21f, 0, 3 / 1.21f},
  };
  for (const Step& step : steps) {
    step.act(*w.fingers);
    ASSERT_TRUE(crop.rules()) << step.what;
    EXPECT_NEAR(crop.rules()->x(), step.x, 0.05f) << step.what;
    EXPECT_NEAR(crop.rules()->y(), step.y, 0.05f) << step.what;
    EXPECT_NEAR(crop.rules()->s(), step.s, 1e-4f) << step.what;
    EXPECT_FALSE(crop.rules()->onMove()) << step.what << ": lifting every finger ends the gesture";
    // The large picture behind the frame shows the same cut.
    const CropAvatarRules::Anchors placed = CropAvatarRules::Place(crop.GetPosition());
    // After the drag to x = 451 at zoom 2 the stored x is 1, so the anchors run from 0 to 2 and
    // the picture's left edge lies on the frame's left edge.
    const engine::RectTransform& large = *tab.largeView()->imageRectTransform;
    EXPECT_NEAR(large.anchorMin().x, placed.min.x, 1e-4f) << step.what;
    EXPECT_NEAR(large.anchorMax().y, placed.max.y, 1e-4f) << step.what;
    EXPECT_NEAR(crop.rectTransform->anchorMax().x, placed.max.x, 1e-4f) << step.what;
  }
  {
    testing::ScreenPicture picture;
    ASSERT_TRUE(picture.ok());
    picture.Save("collections_avatar_editor.png");
  }
  EXPECT_TRUE(w.sent.empty()) << "gestures write nothing";
}

// Follows one confirm through its order of events: refused early, then flying with the card still
// unwritten, then on the bar's target, and last the editor gone, the card written and one copy
// sent.
TEST(AvatarEditor, ConfirmFliesIntoThePlayerBarThenWritesAndUploadsTheAvatar) {
  AvatarWorld w;
  CollectionsIllustrationTabControl& tab = w.OpenLargeView();
  // The bar is made after the large view is open, since entering the collections switches the
  // scene and takes earlier objects with it.
  engine::GameObject* barObject = engine::Instantiate(PlayerBarTemplate::kKey);
  ASSERT_TRUE(barObject);
  w.world.Step();
  ASSERT_TRUE(PlayerBarControl::controller());
  SetAvatarControl* editor = w.OpenEditor(tab);
  ASSERT_TRUE(editor);
  EXPECT_FLOAT_EQ(tab.largeView()->logoCanvasGroup->alpha(), 0.0f);
  // Tap only tells that the button was there and active, so the refusal has to be read from
  // flying().
  ASSERT_TRUE(w.fingers->Tap(w.Path("LargeIllustrations/AvatarEditor/Confirm")));
  EXPECT_FALSE(editor->flying()) << "refused in the first half second";
  w.world.StepFor(0.5);
  // Two wheel steps over the centre give 1.1 x 1.1 = 1.21 with no offset, stored below as (0.5,
  // 0.5, 1.21).
  w.fingers->Wheel(kCx, kCy, 2);
  ASSERT_TRUE(w.fingers->Tap(w.Path("LargeIllustrations/AvatarEditor/Confirm")));
  ASSERT_TRUE(editor->flying());
  EXPECT_FALSE(editor->canBack()) << "a second confirm is refused";
  EXPECT_FALSE(editor->Over());
  EXPECT_EQ(w.user->qylcard.avatarId, "illustration.fl07") << "written at the end of the flight";

  const engine::Rect target = PlayerBarControl::GetAvatarTarget();
  ASSERT_GT(target.width, 0);
  engine::RectTransform& avatar = *editor->avatarTransform;
  w.world.StepFor(1.05);
  EXPECT_NEAR(avatar.position().x, target.x, 0.5f);
  EXPECT_NEAR(avatar.position().y, target.y, 0.5f);
  // The avatar shrinks from the frame's side to the target's width, so the final scale is the
  // ratio of the two.
  EXPECT_NEAR(avatar.localScale().x, target.width / CropAvatarRules::kFrameSize, 1e-3f);
  w.world.StepFor(0.3);
  // The editor is gone from here on, so neither editor nor avatar may be used below.
  EXPECT_FALSE(tab.largeView()->avatarEditor());
  EXPECT_FALSE(CollectionsWorld::Find("LargeIllustrations/AvatarEditor"));
  EXPECT_EQ(w.user->qylcard.avatarId, "illustration.fl05");
  EXPECT_NEAR(w.user->qylcard.avatarPos.x, 0.5f, 1e-4f);
  EXPECT_NEAR(w.user->qylcard.avatarPos.y, 0.5f, 1e-4f);
  EXPECT_NEAR(w.user->qylcard.avatarPos.z, 1.21f, 1e-4f);
  EXPECT_EQ(w.user->qylcard.layoutId, "layout.aurora") << "the rest of the card stays";
  ASSERT_EQ(w.sent.size(), 1u);
  EXPECT_EQ(w.sent[0].avatarId, "illustration.fl05");
  EXPECT_NEAR(w.sent[0].avatarPos.z, 1.21f, 1e-4f);
  EXPECT_FLOAT_EQ(tab.largeView()->logoCanvasGroup->alpha(), 1.0f);
  // The bar shown for the flight hides again 4 s after the confirm.
  EXPECT_GT(tab.largeView()->hidePlayerBarTime(), 0);
  // 1.05 + 0.3 + 3 = 4.35 s have then passed since the confirm, beyond the bar's 4 s. A time of -1
  // means that no hiding is pending.
  w.world.StepFor(3);
  EXPECT_FLOAT_EQ(tab.largeView()->hidePlayerBarTime(), -1);
  EXPECT_TRUE(w.Usable());
  ASSERT_TRUE(w.fingers->Tap(w.Path("LargeIllustrations/Large")));
  EXPECT_FALSE(tab.largeView()) << "the view closes as before";
}

// With no bar there is no target to fly to, yet the flight must still run to its end, because the
// card is written only there.
TEST(AvatarEditor, WithoutAPlayerBarAConfirmWithoutGesturesStillWritesTheWholePicture) {
  AvatarWorld w;
  CollectionsIllustrationTabControl& tab = w.OpenLargeView();
  ASSERT_FALSE(PlayerBarControl::controller());
  SetAvatarControl* editor = w.OpenEditor(tab);
  ASSERT_TRUE(editor);
  w.world.StepFor(0.5);
  // The view's own set-avatar path confirms an open editor too.
  tab.largeView()->SetAvatar();
  ASSERT_TRUE(editor->flying());
  engine::RectTransform& avatar = *editor->avatarTransform;
  w.world.StepFor(1.05);
  EXPECT_NEAR(avatar.position().x, 0, 0.5f) << "to the lower-left corner";
  EXPECT_NEAR(avatar.position().y, 0, 0.5f);
  EXPECT_NEAR(avatar.localScale().x, 0, 1e-4f) << "at zero size";
  w.world.StepFor(0.3);
  EXPECT_FALSE(tab.largeView()->avatarEditor());
  EXPECT_EQ(w.user->qylcard.avatarId, "illustration.fl05");
  // Without a gesture the position is (0, 0, 1), not the (0.5, 0.5) that a centred crop stores
  // after one.
  EXPECT_EQ(w.user->qylcard.avatarPos, (engine::Vector3{0, 0, 1}));
  EXPECT_EQ(w.sent.size(), 1u);
  EXPECT_TRUE(w.Usable());
}

// Cancel has to undo what the editor showed and leave the card alone, and an editor that cannot be
// made must leave no lock behind.
TEST(AvatarEditor, CancelChangesNothingAndAMissingTemplateOpensNothing) {
  AvatarWorld w;
  CollectionsIllustrationTabControl& tab = w.OpenLargeView();
  SetAvatarControl* editor = w.OpenEditor(tab);
  ASSERT_TRUE(editor);
  ASSERT_TRUE(w.fingers->Tap(w.Path("LargeIllustrations/AvatarEditor/Cancel")));
  EXPECT_TRUE(tab.largeView()->avatarEditor()) << "refused in the first half second";
  AddressableImageLoader& cover = *editor->coverImage;
  ASSERT_TRUE(w.world.StepUntil([&] { return cover.Code() == "illustration.fl05.HiRes" && cover.Sprite(); }))
      << "the frame shows the high-resolution picture once it has loaded";
  // The picture may load quickly, so this wait makes sure that the half second is over whatever
  // the loading took.
  w.world.StepFor(0.5);
  // Zooms to 1.1 x 1.1 x 1.1 = 1.331, which puts the large picture's upper anchors at about 1.17.
  // The cancel therefore has a cut to discard, and the check for (1, 1) below means something.
  w.fingers->Wheel(kCx, kCy, 3);
  ASSERT_TRUE(w.fingers->Tap(w.Path("LargeIllustrations/AvatarEditor/Cancel")));
  EXPECT_FALSE(tab.largeView()->avatarEditor());
  EXPECT_FALSE(CollectionsWorld::Find("LargeIllustrations/AvatarEditor"));
  EXPECT_EQ(w.user->qylcard.avatarId, "illustration.fl07");
  EXPECT_EQ(w.user->qylcard.avatarPos, (engine::Vector3{0.2f, 0.3f, 1.5f}));
  EXPECT_TRUE(w.sent.empty());
  EXPECT_FLOAT_EQ(tab.largeView()->logoCanvasGroup->alpha(), 1.0f);
  EXPECT_EQ(tab.largeView()->imageRectTransform->anchorMax(), (engine::Vector2{1, 1})) << "the picture whole again";
  {
    testing::ScreenPicture picture;
    ASSERT_TRUE(picture.ok());
    picture.Save("collections_illustration_owned.png");
  }

  // The tap still succeeds, but the factory gives no editor, so OpenEditor returns null.
  tab.makeAvatarEditor = [](engine::RectTransform&) -> SetAvatarControl* { return nullptr; };
  EXPECT_FALSE(w.OpenEditor(tab));
  EXPECT_TRUE(w.Usable());
  ASSERT_TRUE(w.fingers->Tap(w.Path("LargeIllustrations/Large")));
  EXPECT_FALSE(tab.largeView()) << "the view still closes";
}

}  // namespace
}  // namespace qylvane
