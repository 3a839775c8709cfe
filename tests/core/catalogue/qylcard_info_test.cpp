// The card record's own rules: what counts as a change, the bio line's seam, the avatar's clamps and
// anchors, and the change listeners and upload start of SetInfo.
#include "core/catalogue/qylcard_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/multi_language_service.h"
#include "engine/testing/test_world.h"
#include "engine/text/json_reader.h"
#include "engine/text/json_writer.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {
namespace {

// Fills the six fields that SetInfo can change, so a case that alters one of them shows the effect
// of that field alone.
QylcardInfo Card() {
  QylcardInfo card;
  card.avatarId = "illustration.lumen";
  card.avatarPos = {0.5f, 0.5f, 2.0f};
  card.bioId1 = "bio.bright.1";
  card.bioId2 = "bio.lights.2";
  card.backgroundId = "illustration.tidewalk";
  card.layoutId = "layout.dusk";
  return card;
}

TEST(QylcardInfo, AnAbsentFieldOfTheNewerCopyIsNoChangeButAnEmptyOneIs) {
  struct Case {
    const char* name;
    void (*change)(QylcardInfo&);
    bool different;
  };
  // The position is compared by squared distance: a step of 1e-6 gives about 1e-12 and is ignored,
  // while 1e-5 gives about 1e-10 and counts.
  const std::vector<Case> cases = {
      {"same", [](QylcardInfo&) {}, false},
      {"avatar absent", [](QylcardInfo& c) { c.avatarId.reset(); }, false},
      {"avatar emptied", [](QylcardInfo& c) { c.avatarId = ""; }, true},
      {"bio 2 changed", [](QylcardInfo& c) { c.bioId2 = "bio.tides.2"; }, true},
      {"background absent", [](QylcardInfo& c) { c.backgroundId.reset(); }, false},
      {"layout changed", [](QylcardInfo& c) { c.layoutId = "layout.tide"; }, true},
      {"x moved by 1e-6", [](QylcardInfo& c) { c.avatarPos.x += 0.000001f; }, false},
      {"z moved by 1e-5 (squared 1e-10)", [](QylcardInfo& c) { c.avatarPos.z += 0.00001f; }, true},
      {"y moved by 0.01", [](QylcardInfo& c) { c.avatarPos.y += 0.01f; }, true},
  };
  const QylcardInfo reference = Card();
  for (const Case& c : cases) {
    QylcardInfo other = Card();
    c.change(other);
    // The direction matters: the argument is the newer copy, and a field missing there means
    // nothing was said about it.
    EXPECT_EQ(reference.IsDifferent(&other), c.different) << c.name;
  }
  // With no newer copy there is nothing to differ from.
  EXPECT_FALSE(reference.IsDifferent(nullptr));
}

TEST(QylcardInfo, TheBioLineGetsASpaceOnlyWhereALetterOrDigitMeetsTheSeam) {
  engine::testing::TestWorld world;
  // There is no entry for a.missing, so that one case below runs into a text that cannot be found.
  MultiLanguageService::LoadText(
      "player.defaultBio=Rhythm fan\n"
      "a.word=Bright\nb.word=Lights\n"
      "a.bang=Wow!\nb.star=*Stars\n"
      "a.digit=Level 9\nb.dash=-Up\n"
      "a.kanji=光の\nb.kanji=旅人\n"
      "a.bang2=Go!\nb.word2=Run\n");
  struct Case {
    const char* bio1;
    const char* bio2;
    const char* shown;
  };
  // One letter or digit beside the seam is enough: in Level 9 and -Up the 9 meets a dash and the
  // space goes in, while ! and * meet without one. Japanese characters count as letters too. If
  // either half is missing, the whole default line is shown, not the half that was found.
  const std::vector<Case> cases = {
      {"a.word", "b.word", "Bright Lights"}, {"a.bang", "b.star", "Wow!*Stars"}, {"a.digit", "b.dash", "Level 9 -Up"},
      {"a.kanji", "b.kanji", "光の 旅人"},   {"a.bang2", "b.word2", "Go! Run"},  {"a.missing", "b.word", "Rhythm fan"},
      {"a.word", "", "Rhythm fan"},          {"", "b.word", "Rhythm fan"},
  };
  for (const Case& c : cases) {
    QylcardInfo card;
    card.bioId1 = c.bio1;
    card.bioId2 = c.bio2;
    EXPECT_EQ(card.GetBioText(), c.shown) << c.bio1 << " + " << c.bio2;
  }
  // Ids that were never set lead to the same default as empty ones.
  QylcardInfo unset;
  EXPECT_EQ(unset.GetBioText(), "Rhythm fan");
}

TEST(QylcardInfo, TheAvatarIsClampedInPlaceAndSpansZoomTimesItsFrame) {
  engine::testing::TestWorld world;
  auto& avatar = engine::RectTransform::Of(world.Create("Avatar"));
  struct Case {
    engine::Vector3 pos;
    engine::Vector3 stored;
    engine::Vector2 min;
    engine::Vector2 max;
  };
  // x and y are held to 0..1 and the zoom z to 1..3. The anchors span z frames, and x and y share
  // out the surplus z - 1: at zoom 3, x = 0 puts the surplus of 2 before the frame, giving -2 to
  // 1, and y = 1 puts it after, giving 0 to 3. At zoom 1 there is no surplus, so 0.3 and 0.9 move
  // nothing.
  const std::vector<Case> cases = {
      {{-0.2f, 1.7f, 5}, {0, 1, 3}, {-2, 0}, {1, 3}},
      {{0.5f, 0.5f, 2}, {0.5f, 0.5f, 2}, {-0.5f, -0.5f}, {1.5f, 1.5f}},
      {{0.3f, 0.9f, 1}, {0.3f, 0.9f, 1}, {0, 0}, {1, 1}},
      {{0, 0, 0}, {0, 0, 1}, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    QylcardInfo card;
    card.avatarPos = c.pos;
    card.ApplyAvatarPosition(avatar);
    // The clamped values are written back to the card, so it holds the position that was really
    // applied.
    EXPECT_EQ(card.avatarPos, c.stored);
    EXPECT_EQ(avatar.anchorMin(), c.min) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
    EXPECT_EQ(avatar.anchorMax(), c.max);
  }
}

TEST(QylcardInfo, SetInfoTellsTheListenersAndStartsTheUploadOnlyForAnEffectiveChange) {
  engine::testing::TestWorld world;
  int told = 0, started = 0;
  // Only the address is used, as the key under which a listener is added and later removed.
  int owner = 0;
  QylcardInfo::AddInfoChangedListener(&owner, [&] { ++told; });
  QylcardInfo::AddInfoChangedListener(&owner, [&] { ++told; });  // one entry per owner
  QylcardInfo::SetUploadStarter([&](QylcardInfo&) { ++started; });
  QylcardInfo card = Card();

  // A call that gives no field at all returns without taking a snapshot.
  card.SetInfo({}, {}, {}, {}, {}, {});
  EXPECT_FALSE(card.remote);
  // Fields are given here but equal the present ones. No listener hears of it, yet the snapshot is
  // now taken, and it holds the whole card, including the layout that was not passed.
  card.SetInfo({}, {}, "bio.bright.1", "bio.lights.2", {}, {});
  EXPECT_EQ(told, 0);
  ASSERT_TRUE(card.remote);
  EXPECT_EQ(*card.remote->layoutId, "layout.dusk");

  card.SetInfo({}, {}, {}, {}, {}, "layout.tide");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(started, 1);
  // The snapshot stays the server's copy: going back to it is no change.
  card.SetInfo({}, {}, {}, {}, {}, "layout.dusk");
  EXPECT_EQ(told, 1);
  card.uploading = true;
  card.SetInfo("illustration.fl02", {}, {}, {}, {}, {});
  EXPECT_EQ(told, 2);
  EXPECT_EQ(started, 1) << "a running upload sends the newest state itself";

  // Listeners and the upload starter are independent: with the listener gone, the next change
  // leaves told at 2 but still starts an upload.
  QylcardInfo::RemoveInfoChangedListener(&owner);
  card.uploading = false;
  card.SetInfo({}, engine::Vector3{0.1f, 0.2f, 1.5f}, {}, {}, {}, {});
  EXPECT_EQ(told, 2);
  EXPECT_EQ(started, 2);
}

TEST(QylcardInfo, AJsonCardKeepsAbsentFieldsAbsentAndACopyCarriesNoUploadState) {
  auto read =
      engine::ReadJson<QylcardInfo>(R"({"avatarId":"","layoutId":"layout.ember","createTime":"2026-01-01T00:00:00Z"})");
  ASSERT_TRUE(read.ok()) << read.error();
  // Present but empty, unlike bioId1, which the JSON does not name and which therefore has no
  // value. IsDifferent depends on this distinction.
  EXPECT_EQ(read->avatarId, std::string());
  EXPECT_FALSE(read->bioId1.has_value());
  read->remote = std::make_unique<QylcardInfo>();
  read->uploading = true;
  const QylcardInfo copy = *read;
  EXPECT_FALSE(copy.remote);
  EXPECT_FALSE(copy.uploading);
  // A plain copy keeps the creation time and drops only the upload state, while ContentCopy leaves
  // out the time as well.
  EXPECT_EQ(copy.createTime, read->createTime);
  EXPECT_FALSE(read->ContentCopy().createTime.has_value());
}

TEST(QylcardInfo, TheCreateTimeIsParsedOnceAndAnUnreadableOneIsNone) {
  engine::testing::TestWorld world;
  QylcardInfo card;
  card.createTime = "2026-03-01T00:30:00Z";
  const auto first = card.CreateTime();
  ASSERT_TRUE(first.has_value());
  card.createTime = "2027-01-01T00:00:00Z";
  EXPECT_EQ(card.CreateTime(), first) << "kept from the first read";
  // A second card is needed, because the first one keeps answering with the time it has already
  // parsed.
  QylcardInfo broken;
  broken.createTime = "soon";
  EXPECT_FALSE(broken.CreateTime().has_value());
}

}  // namespace
}  // namespace qylvane
