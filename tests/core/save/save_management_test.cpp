/*
 * Checks the key-value store from its byte transform and text forms up to whole files. A saved
 * value is turned into a fixed text, then key and text are each encrypted to Base64 and handed to
 * the platform store. Loading goes the other way, and the typed loads fall back to the caller's
 * default where a step fails. Restart, from the store fixture, begins a new run, so reads after it
 * show what was kept. The tests of text forms and key names call static helpers and need no store.
 */
#include "core/save/save_management.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/crypto/base64.h"
#include "tests/core/save/store_fixture.h"

namespace qylvane {
namespace {

using Date = SaveManagement::Date;
using namespace std::chrono_literals;

class SaveManagementTest : public testing::StoreFixture {
 protected:
  SaveManagement& Store() { return SaveManagement::Current(); }
  // Writes `raw` as the stored value of `key`, as a damaged or edited file would hold it.
  void PutRawValue(std::string_view key, std::string_view raw) { Prefs().Set(*Store().Encrypt(key), raw); }
};

TEST(LoopReverseXorTest, EachByteIsItsMirrorXorTheNextWithTheLastWrappingToTheFirst) {
  struct Case {
    engine::Bytes in, out;
  };
  // The wrap uses the first input byte, not the first output byte. For 01 02 the first result is
  // 80 xor 02 = 82, and the last is 40 xor 01 = 41; taking the new first byte would give C2.
  const std::vector<Case> cases = {
      {{}, {}},
      {{0x01}, {0x81}},
      {{0x01, 0x02}, {0x82, 0x41}},
      {{0xFF, 0x00, 0x0F}, {0xFF, 0x0F, 0x0F}},
      {{0x12, 0xA0}, {0x48 ^ 0xA0, 0x05 ^ 0x12}},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveManagement::LoopReverseXor(c.in), c.out);
}

TEST(LoopReverseXorTest, ReverseByteMirrorsTheEightBits) {
  EXPECT_EQ(SaveManagement::ReverseByte(0x01), 0x80);
  EXPECT_EQ(SaveManagement::ReverseByte(0x0F), 0xF0);
  EXPECT_EQ(SaveManagement::ReverseByte(0xA0), 0x05);
  EXPECT_EQ(SaveManagement::ReverseByte(0x12), 0x48);
  // Mirroring twice restores the byte for the whole range, so the function is its own inverse.
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<uint8_t>(b);
    EXPECT_EQ(SaveManagement::ReverseByte(SaveManagement::ReverseByte(byte)), byte);
  }
}

TEST_F(SaveManagementTest, EveryStoredTypeReadsBackWhatWasSaved) {
  const std::vector<int32_t> ints = {0, -5, 42, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()};
  // These are compared for exact equality after loading, so the text form must carry enough digits
  // to restore the same float, also at both ends of the range.
  const std::vector<float> floats = {
      0.0f, 0.9f, -3.5f, 1.0e-7f, 123456.789f, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
  const std::vector<std::string> strings = {
      "", "EZ", "True", "a;b,c", "unicode \xE6\x9B\xB2 \xF0\x9F\x8E\xB5", std::string(1000, 'x')};
  // The second date is 1234567890123456 ticks after 1970, which leaves a fraction finer than a
  // millisecond. The third lies before 1970, where the tick count is negative.
  const std::vector<Date> dates = {Date{}, Date{} + 1234567890123456789 * Date::duration(1) / 1000,
                                   Date{} - 86400s * 365 * 30 + 1ms};

  Store().SaveBool("b.true", true);
  Store().SaveBool("b.false", false);
  for (size_t i = 0; i < ints.size(); ++i) Store().SaveInt("i" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i) Store().SaveFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < strings.size(); ++i) Store().SaveString("s" + std::to_string(i), strings[i]);
  for (size_t i = 0; i < dates.size(); ++i) Store().SaveDate("d" + std::to_string(i), dates[i]);
  Store().SaveString("", "an empty key is a key");

  Restart();
  // The defaults here and below differ from the saved values, so a load that failed and fell back
  // would be noticed.
  EXPECT_TRUE(Store().LoadBool("b.true", false));
  EXPECT_FALSE(Store().LoadBool("b.false", true));
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(Store().LoadInt("i" + std::to_string(i), 7), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i) EXPECT_EQ(Store().LoadFloat("f" + std::to_string(i), 7.0f), floats[i]);
  for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(Store().LoadString("s" + std::to_string(i), "?"), strings[i]);
  for (size_t i = 0; i < dates.size(); ++i) EXPECT_EQ(Store().LoadDate("d" + std::to_string(i), Date{} + 1s), dates[i]);
  EXPECT_EQ(Store().LoadString("", "?"), "an empty key is a key");
}

TEST_F(SaveManagementTest, AbsentKeysGiveTheDefaultAndDeletingRemovesTheEntry) {
  EXPECT_FALSE(Store().LoadBool("never", false));
  EXPECT_EQ(Store().LoadInt("never", 3), 3);
  EXPECT_EQ(Store().LoadFloat("never", 3.5f), 3.5f);
  EXPECT_EQ(Store().LoadDate("never", Date{} + 5s), Date{} + 5s);
  EXPECT_EQ(Store().LoadString("never", "EZ"), "EZ");
  // The default of a string may itself be none, which lets a caller recognise an absent key
  // without choosing a special text.
  EXPECT_EQ(Store().LoadString("never", std::nullopt), std::nullopt);

  Store().SaveBool("seen", true);
  EXPECT_TRUE(Store().HasKey("seen"));
  Store().DeleteKey("seen");
  EXPECT_FALSE(Store().HasKey("seen"));
  EXPECT_FALSE(Store().LoadBool("seen", false));
  Store().DeleteKey("seen");  // absent: nothing happens
  EXPECT_FALSE(Store().HasKey("seen"));
}

TEST_F(SaveManagementTest, AnIntLoadsAsTheSameFloatAndNumbersHaveOneFixedTextForm) {
  // Numbers are stored as plain decimal text without a type mark, which is why an int can be
  // loaded as a float.
  Store().SaveInt("n", -120);
  EXPECT_EQ(Store().LoadFloat("n", 0.0f), -120.0f);
  Store().SaveFloat("half", 0.5f);
  Store().SaveFloat("tenth", 0.9f);
  // Looks at the stored entry itself: the key has to be encrypted to find it, and the value
  // decrypted to read it.
  EXPECT_EQ(Store().Decrypt(Prefs().Get(*Store().Encrypt("half"))), "0.5");
  EXPECT_EQ(Store().Decrypt(Prefs().Get(*Store().Encrypt("tenth"))), "0.9");
  EXPECT_EQ(Store().Decrypt(Prefs().Get(*Store().Encrypt("n"))), "-120");
}

TEST_F(SaveManagementTest, ASecondRunReadsTheFirstRunsFileWhichHoldsNoPlainText) {
  Store().SaveString("SelectedDiscName", "MainStoryDisc");
  Store().SaveBool("StoreReviewShown", true);
  Store().SaveFloat("settings.speed", 7.25f);
  Store().SaveInt("newSongCount_5f0c1d", 1234);
  const std::string firstKey = *Store().Encrypt("SelectedDiscName");

  Restart();
  // The fixed IV makes the same plain key give the same stored key in every run.
  EXPECT_EQ(*Store().Encrypt("SelectedDiscName"), firstKey);
  EXPECT_EQ(Store().LoadString("SelectedDiscName", ""), "MainStoryDisc");
  EXPECT_TRUE(Store().LoadBool("StoreReviewShown", false));
  EXPECT_EQ(Store().LoadFloat("settings.speed", 0.0f), 7.25f);
  EXPECT_EQ(Store().LoadInt("newSongCount_5f0c1d", 0), 1234);

  const std::string file = FileText();
  ASSERT_FALSE(file.empty());
  // Parts of keys are searched for as well as whole ones, so a key encrypted only in part would be
  // found. True is the text saved for the bool.
  for (const char* plain : {"SelectedDiscName", "MainStoryDisc", "StoreReviewShown", "True", "settings", "speed",
                            "7.25", "newSongCount", "5f0c1d", "1234"}) {
    EXPECT_EQ(file.find(plain), std::string::npos) << plain;
  }
}

TEST_F(SaveManagementTest, WhatWasSavedJustBeforeTheProcessIsKilledIsReadInTheNextRun) {
  // A tick is 100 nanoseconds, so the last seven digits are the fraction .1234567 of a second. A
  // text form with fewer digits would not read back equal.
  const Date date = Date{} + 638400000001234567 * Date::duration(1);
  Store().SaveString("dropped", "x");
  // The block does not flush or close the store after its last call, so the saves and the delete
  // must last without such a step.
  auto killed = RunThenKill([&] {
    SaveManagement& store = SaveManagement::Current();
    store.SaveBool("StoreReviewShown", true);
    store.SaveInt("newSongCount_5f0c1d", -7);
    store.SaveFloat("settings.speed", 7.25f);
    store.SaveDate("shopRefreshTime_5f0c1d", date);
    store.SaveString("SelectedDiscName", "MainStoryDisc");
    // This entry was saved before the block ran, so its absence in the next run shows that a
    // delete is kept as surely as a save.
    store.DeleteKey("dropped");
  });
  ASSERT_TRUE(killed) << killed.error();

  Restart();
  EXPECT_TRUE(Store().LoadBool("StoreReviewShown", false));
  EXPECT_EQ(Store().LoadInt("newSongCount_5f0c1d", 0), -7);
  EXPECT_EQ(Store().LoadFloat("settings.speed", 0.0f), 7.25f);
  EXPECT_EQ(Store().LoadDate("shopRefreshTime_5f0c1d", Date{}), date);
  EXPECT_EQ(Store().LoadString("SelectedDiscName", ""), "MainStoryDisc");
  EXPECT_FALSE(Store().HasKey("dropped"));
}

TEST_F(SaveManagementTest, GarbageInThePlatformStoreGivesNoneOrTheTypedDefault) {
  auto validCipherOf = [&](std::string_view plain) { return *Store().Encrypt(plain); };
  const std::vector<std::string> undecipherable = {
      "not base64!",
      "AAAA",                                        // Base64, but not a whole cipher block
      engine::Base64::Encode(engine::Bytes(16, 7)),  // a block that does not unpad
      "",
  };
  for (const auto& raw : undecipherable) {
    PutRawValue("k", raw);
    // A damaged string gives none and not the default, so a caller can tell it from an absent key.
    // The typed loads make no such difference and return their default.
    EXPECT_EQ(Store().LoadString("k", "default"), std::nullopt) << raw;
    EXPECT_TRUE(Store().LoadBool("k", true)) << raw;
    EXPECT_EQ(Store().LoadInt("k", 9), 9) << raw;
    EXPECT_EQ(Store().LoadFloat("k", 9.5f), 9.5f) << raw;
    EXPECT_EQ(Store().LoadDate("k", Date{} + 9s), Date{} + 9s) << raw;
  }
  // These decrypt properly, so the string load returns them as they are, and only the typed
  // parsing rejects them. A number must fill the whole text: 12abc is not read as 12, and 1e999 is
  // too large for a float.
  for (const char* text : {"yes", "1e999", "12abc", "", "2024-13-01", "nan?"}) {
    PutRawValue("k", validCipherOf(text));
    EXPECT_EQ(Store().LoadString("k", "default"), text);
    EXPECT_TRUE(Store().LoadBool("k", true)) << text;
    EXPECT_EQ(Store().LoadInt("k", 9), 9) << text;
    EXPECT_EQ(Store().LoadFloat("k", 9.5f), 9.5f) << text;
    EXPECT_EQ(Store().LoadDate("k", Date{} + 9s), Date{} + 9s) << text;
  }
  // Out of range counts as unreadable; the value is neither wrapped round nor cut to the largest
  // int.
  PutRawValue("k", validCipherOf("2147483648"));  // one past the int range
  EXPECT_EQ(Store().LoadInt("k", 9), 9);
  EXPECT_EQ(Store().Decrypt("%%%"), std::nullopt);
  // Three bytes are not a whole cipher block. The byte form reports this with an empty result,
  // where the text form gives none.
  EXPECT_TRUE(Store().DecryptBytes(engine::Bytes{1, 2, 3}).empty());
}

TEST_F(SaveManagementTest, ByteCipherRoundTripsWithoutBase64) {
  const engine::Bytes plain = {0, 1, 2, 255, 254};
  auto cipher = Store().EncryptBytes(plain);
  // Five bytes are padded to one full block of 16.
  EXPECT_EQ(cipher.size(), 16u);
  EXPECT_EQ(Store().DecryptBytes(cipher), plain);
  // The text form is the Base64 of the byte form, so both use the same key and IV. The plain bytes
  // include a zero and two that cannot occur in UTF-8, so the text must be carried as raw bytes.
  EXPECT_EQ(engine::Base64::Encode(cipher), *Store().Encrypt(engine::ToText(plain)));
}

TEST(SaveManagementTextFormTest, BoolsReadEitherWordInAnyCaseWithSurroundingSpace) {
  EXPECT_EQ(SaveManagement::BoolText(true), "True");
  EXPECT_EQ(SaveManagement::BoolText(false), "False");
  EXPECT_EQ(SaveManagement::ParseBool(" tRUE\n"), true);
  EXPECT_EQ(SaveManagement::ParseBool("FALSE"), false);
  // Only the two words are read; digits and shortened words are not.
  EXPECT_EQ(SaveManagement::ParseBool("1"), std::nullopt);
  EXPECT_EQ(SaveManagement::ParseBool("Tru"), std::nullopt);
}

TEST(SaveManagementTextFormTest, DatesUseTheRoundTripFormAndReadItsRelatives) {
  const Date noon = Date{} + std::chrono::sys_days{std::chrono::year{2024} / 3 / 9}.time_since_epoch() + 12h + 34min +
                    56s + Date::duration(1234567);
  EXPECT_EQ(SaveManagement::DateText(noon), "2024-03-09T12:34:56.1234567Z");
  EXPECT_EQ(SaveManagement::ParseDate("2024-03-09T12:34:56.1234567Z"), noon);
  // 20:34 in a zone eight hours ahead is 12:34 in UTC, the same instant.
  EXPECT_EQ(SaveManagement::ParseDate("2024-03-09T20:34:56.1234567+08:00"), noon);
  // Without a zone the text is taken as UTC. The eighth fraction digit is dropped, not rounded:
  // the result ends in 1234567, though an 8 follows.
  EXPECT_EQ(SaveManagement::ParseDate("2024-03-09T12:34:56.12345678"), noon);
  EXPECT_EQ(SaveManagement::ParseDate("2024-03-09"),
            Date{} + (noon - 12h - 34min - 56s - Date::duration(1234567)).time_since_epoch());
  // In order: a day the month lacks, an hour past 23, a point with no digits after it, a zone on a
  // date without a time, another field order, and a zone without two-digit hours and minutes.
  for (const char* bad :
       {"2024-02-30", "2024-03-09T25:00", "2024-03-09T12:34:56.", "2024-03-09Z", "09/03/2024", "2024-03-09T12:34+8"}) {
    EXPECT_EQ(SaveManagement::ParseDate(bad), std::nullopt) << bad;
  }
}

// The text form has four year digits: a zone that moves the instant past them would give a date that
// saves as a text that no longer loads.
TEST(SaveManagementTextFormTest, ADateWhoseZoneMovesItOutOfTheYearsTheTextHoldsDoesNotRead) {
  // The offset is subtracted to get UTC: 23:59:59 at -14:00 becomes 13:59:59 on the first day of
  // year 10000, and midnight at +00:01 falls one minute before year 0.
  for (const char* outside :
       {"9999-12-31T23:59:59-14:00", "9999-12-31T12:00-12:01", "0000-01-01T00:00:00+01:00", "0000-01-01T00:00+00:01"}) {
    EXPECT_EQ(SaveManagement::ParseDate(outside), std::nullopt) << outside;
  }
  // The limits themselves still read: 09:59:59.9999999 at -14:00 is the last tick of 9999, and
  // 01:00 at +01:00 is the first instant of year 0.
  for (const char* inside : {"9999-12-31T09:59:59.9999999-14:00", "0000-01-01T01:00:00+01:00", "0000-01-01",
                             "9999-12-31T23:59:59.9999999Z"}) {
    auto date = SaveManagement::ParseDate(inside);
    ASSERT_TRUE(date.has_value()) << inside;
    // Saving and reading again must give the same date, which is what the year limit protects.
    EXPECT_EQ(SaveManagement::ParseDate(SaveManagement::DateText(*date)), date) << inside;
  }
}

TEST(SaveManagementKeysTest, PerUserKeysUseTheirSeparators) {
  // The expected keys are written out because they are the names under which values are already
  // stored: with another spelling, earlier entries would no longer be found. The loading lock and
  // the selected level take no user id, so they are shared between users.
  EXPECT_EQ(SaveManagement::AssetLoadingLockKey("songs.a"), "AssetStore:LoadingLock:songs.a");
  EXPECT_EQ(SaveManagement::ModsKey("Mirror", "u1"), "Mods.Mirror.u1");
  EXPECT_EQ(SaveManagement::NewSongOpenedKey("lv", "u1"), "newSongOpened_track.lv_u1");
  EXPECT_EQ(SaveManagement::GetNewItemSecondBioKey("b2", "u1"), "GetNewItem.b2.2_u1");
  EXPECT_EQ(SaveManagement::LastResultKey("chart7", "u1"), "chart7u1");
  EXPECT_EQ(SaveManagement::SelectedLevelIdKey(3), "SelectedLevelId_Disc3");
}

}  // namespace
}  // namespace qylvane
