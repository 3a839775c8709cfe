/*
 * Stores small typed values in the preferences, with both the key name and the value encrypted. A
 * save turns the value into text, encrypts name and text, and writes the pair; a load encrypts the
 * name again to find the entry, decrypts it and parses the text. This works because the AES key
 * and IV are derived the same way on each start, so one name gives one stored key. The key
 * builders only compose names, and their exact spelling is the address of data already saved.
 */
#include "core/save/save_management.h"

#include <cctype>
#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/crypto/aes_cbc.h"
#include "engine/crypto/base64.h"
#include "engine/platform/preferences.h"
#include "engine/text/number_format.h"

#ifndef QV_SAVE_KEY_TEXT
#error "QV_SAVE_KEY_TEXT comes from core/CMakeLists.txt"
#endif
#ifndef QV_SAVE_IV_TEXT
#error "QV_SAVE_IV_TEXT comes from core/CMakeLists.txt"
#endif

namespace qylvane {

namespace {

constexpr std::string_view kKeyText = QV_SAVE_KEY_TEXT;
constexpr std::string_view kIvText = QV_SAVE_IV_TEXT;
// LoopReverseXor keeps the length, so checking the texts here also fixes the sizes of the derived
// key and IV at compile time.
static_assert(kKeyText.size() == engine::AesCbc::kKeySize, "the key text has 32 characters");
static_assert(kIvText.size() == engine::AesCbc::kBlockSize, "the IV text has 16 characters");

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto part : parts) out += part;
  return out;
}

std::string_view TrimSpace(std::string_view text) {
  // The cast matters: std::isspace is undefined for a negative char, which a byte of a non-ASCII
  // text can be.
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Equal lengths are what allow b to be indexed by a's index below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Reads exactly `count` digits at `pos`.
std::optional<int> Digits(std::string_view text, size_t& pos, size_t count) {
  // A failed read leaves `pos` untouched; it moves past the digits only when all of them were
  // read.
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return value;
}

}  // namespace

std::string SaveManagement::AssetLoadingLockKey(std::string_view assetKey) {
  return Join({kAssetLoadingLockPrefix, assetKey});
}
std::string SaveManagement::NewSongOpenedKey(std::string_view levelId, std::string_view userId) {
  // Level "abc" and user "42" give "newSongOpened_track.abc_42". The "track." is part of the name,
  // so callers pass the bare level id.
  return Join({"newSongOpened_track.", levelId, "_", userId});
}
std::string SaveManagement::NewSongCountKey(std::string_view userId) { return Join({"newSongCount_", userId}); }
std::string SaveManagement::TrackNeedConfirmKey(std::string_view levelId, std::string_view userId) {
  return Join({"trackNeedConfirm_track.", levelId, "_", userId});
}
std::string SaveManagement::GetNewItemKey(std::string_view itemId, std::string_view userId) {
  return Join({"GetNewItem.", itemId, "_", userId});
}
std::string SaveManagement::GetNewItemSecondBioKey(std::string_view secondBioId, std::string_view userId) {
  // The ".2" keeps a second bio apart from the item of the same id: "x" gives "GetNewItem.x.2_42"
  // here and "GetNewItem.x_42" in GetNewItemKey.
  return Join({"GetNewItem.", secondBioId, ".2_", userId});
}
std::string SaveManagement::ChallengeNowLevelKey(std::string_view userId) {
  return Join({"challenge.nowLevel_", userId});
}
std::string SaveManagement::ShopRefreshTimeKey(std::string_view userId) { return Join({"shopRefreshTime_", userId}); }
std::string SaveManagement::ShopRefreshKey(std::string_view userId) { return Join({"shopRefresh_", userId}); }
std::string SaveManagement::ModsKey(std::string_view mod, std::string_view userId) {
  return Join({"Mods.", mod, ".", userId});
}
std::string SaveManagement::SelectedLevelIdKey(int discIndex) {
  // Holds no user id, so the users of one device share the selection for a disc.
  return Join({kSelectedLevelIdDiscPrefix, engine::NumberFormat::FormatInt(discIndex)});
}
std::string SaveManagement::ManualUnlockHarderDifficultyKey(std::string_view userId) {
  return Join({"ManualUnlockHarderDifficulty_", userId});
}
std::string SaveManagement::LastResultKey(std::string_view chartId, std::string_view userId) {
  // The ids are joined without a prefix or separator: "abc" and "42" give "abc42".
  return Join({chartId, userId});
}
std::string SaveManagement::AutoOffsetAdjustRecordsKey(std::string_view userId) {
  return Join({"AutoOffsetAdjustRecords_", userId});
}
std::string SaveManagement::AutoOffsetAdjustResultKey(std::string_view userId) {
  return Join({"AutoOffsetAdjustResult_", userId});
}

SaveManagement::SaveManagement()
    : preferences_(engine::Runtime::Current().Get<engine::Preferences>()),
      key_(LoopReverseXor(engine::AsBytes(kKeyText))),
      iv_(LoopReverseXor(engine::AsBytes(kIvText))) {}

SaveManagement& SaveManagement::Current() { return engine::Runtime::Current().Get<SaveManagement>(); }

// Mirrors the bit order: bit 0 goes to bit 7, bit 1 to bit 6 and so on, so 0x06 becomes 0x60.
uint8_t SaveManagement::ReverseByte(uint8_t value) {
  uint8_t out = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (value & (1u << bit)) out |= static_cast<uint8_t>(0x80u >> bit);
  }
  return out;
}

engine::Bytes SaveManagement::LoopReverseXor(engine::ByteView data) {
  const size_t n = data.size();
  engine::Bytes out(n);
  // Mixes each mirrored byte with its right neighbour, the last with the first. {0x01, 0x02} gives
  // 0x80 ^ 0x02 = 0x82 and 0x40 ^ 0x01 = 0x41. It reads only `data`, so the last byte still sees
  // the original first one. Empty input skips the loop and with it the remainder by zero.
  for (size_t i = 0; i < n; ++i) out[i] = ReverseByte(data[i]) ^ data[(i + 1) % n];
  return out;
}

engine::Bytes SaveManagement::EncryptBytes(engine::ByteView plain) const {
  // Failure comes back as empty bytes; the text forms below report it as no value instead.
  return engine::AesCbc::Encrypt(key_, iv_, plain).value_or(engine::Bytes{});
}

engine::Bytes SaveManagement::DecryptBytes(engine::ByteView cipher) const {
  return engine::AesCbc::Decrypt(key_, iv_, cipher).value_or(engine::Bytes{});
}

std::optional<std::string> SaveManagement::Encrypt(std::string_view plain) const {
  // Key and IV are the same on each call, so equal texts encrypt equally. HasKey, DeleteKey and
  // LoadText depend on that to find an entry by its encrypted name.
  auto cipher = engine::AesCbc::Encrypt(key_, iv_, engine::AsBytes(plain));
  if (!cipher) return std::nullopt;
  return engine::Base64::Encode(*cipher);
}

std::optional<std::string> SaveManagement::Decrypt(std::string_view cipherText) const {
  auto cipher = engine::Base64::Decode(cipherText);
  if (!cipher) return std::nullopt;
  auto plain = engine::AesCbc::Decrypt(key_, iv_, *cipher);
  if (!plain) return std::nullopt;
  return engine::ToText(*plain);
}

bool SaveManagement::HasKey(std::string_view keyName) {
  // Looks only for the entry; its value may still fail to decrypt or parse.
  auto stored = Encrypt(keyName);
  return stored && preferences_.Has(*stored);
}

void SaveManagement::DeleteKey(std::string_view keyName) {
  if (auto stored = Encrypt(keyName)) preferences_.Delete(*stored);
}

void SaveManagement::SaveText(std::string_view keyName, std::string_view text) {
  auto storedKey = Encrypt(keyName);
  auto storedValue = Encrypt(text);
  // Both parts are encrypted before anything is written, so a failure of either leaves the earlier
  // entry as it was.
  if (storedKey && storedValue) preferences_.Set(*storedKey, *storedValue);
}

std::optional<std::string> SaveManagement::LoadText(std::string_view keyName, bool& present) {
  // Tells two empty results apart: no entry (`present` false) and an entry that does not decrypt
  // (`present` true).
  present = false;
  auto storedKey = Encrypt(keyName);
  if (!storedKey || !preferences_.Has(*storedKey)) return std::nullopt;
  present = true;
  return Decrypt(preferences_.Get(*storedKey));
}

void SaveManagement::SaveBool(std::string_view keyName, bool value) { SaveText(keyName, BoolText(value)); }
void SaveManagement::SaveInt(std::string_view keyName, int32_t value) {
  SaveText(keyName, engine::NumberFormat::FormatInt(value));
}
void SaveManagement::SaveFloat(std::string_view keyName, float value) {
  SaveText(keyName, engine::NumberFormat::FormatFloat(value));
}
void SaveManagement::SaveDate(std::string_view keyName, Date value) { SaveText(keyName, DateText(value)); }
void SaveManagement::SaveString(std::string_view keyName, std::string_view value) { SaveText(keyName, value); }

bool SaveManagement::LoadBool(std::string_view keyName, bool defaultValue) {
  bool present = false;
  auto text = LoadText(keyName, present);
  // A missing entry, one that does not decrypt and one that does not parse all give the default;
  // the integer, float and date loads follow the same rule.
  if (!text) return defaultValue;
  return ParseBool(*text).value_or(defaultValue);
}

int32_t SaveManagement::LoadInt(std::string_view keyName, int32_t defaultValue) {
  bool present = false;
  auto text = LoadText(keyName, present);
  if (!text) return defaultValue;
  return engine::NumberFormat::ParseInt(*text).value_or(defaultValue);
}

float SaveManagement::LoadFloat(std::string_view keyName, float defaultValue) {
  bool present = false;
  auto text = LoadText(keyName, present);
  if (!text) return defaultValue;
  return engine::NumberFormat::ParseFloat(*text).value_or(defaultValue);
}

SaveManagement::Date SaveManagement::LoadDate(std::string_view keyName, Date defaultValue) {
  bool present = false;
  auto text = LoadText(keyName, present);
  if (!text) return defaultValue;
  return ParseDate(*text).value_or(defaultValue);
}

std::optional<std::string> SaveManagement::LoadString(std::string_view keyName,
                                                      std::optional<std::string> defaultValue) {
  bool present = false;
  auto text = LoadText(keyName, present);
  // Unlike the other loads, an entry that exists but does not decrypt gives no value, not the
  // default.
  return present ? text : defaultValue;
}

// Written with a capital; ParseBool accepts any case and surrounding spaces.
std::string SaveManagement::BoolText(bool value) { return value ? "True" : "False"; }

std::optional<bool> SaveManagement::ParseBool(std::string_view text) {
  text = TrimSpace(text);
  if (EqualsIgnoreCase(text, "True")) return true;
  if (EqualsIgnoreCase(text, "False")) return false;
  return std::nullopt;
}

std::string SaveManagement::DateText(Date value) {
  using namespace std::chrono;
  // Rounds down, not towards zero, so the time of day is not negative before 1970: one tick before
  // the epoch is 1969-12-31T23:59:59.9999999Z.
  auto days = floor<std::chrono::days>(value);
  year_month_day ymd{days};
  hh_mm_ss<Date::duration> time{value - days};
  char buffer[40];
  // The fraction is seven digits because a tick is 100 ns; with a four-digit year the text is 28
  // characters long.
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%07lldZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<long long>(time.subseconds().count()));
  return buffer;
}

// ISO 8601 as the round-trip form writes it and its shorter relatives: "YYYY-MM-DD", optionally "T" (or
// a space) and "hh:mm", ":ss", a fraction of any length (kept to 100 ns), and "Z" or "+hh:mm"/"-hh:mm".
// A time without a zone is taken as UTC.
std::optional<SaveManagement::Date> SaveManagement::ParseDate(std::string_view text) {
  using namespace std::chrono;
  text = TrimSpace(text);
  size_t pos = 0;
  auto year = Digits(text, pos, 4);
  // The length test stands before text[pos++], so a text that ends early is refused without
  // reading past its end.
  if (!year || pos >= text.size() || text[pos++] != '-') return std::nullopt;
  auto month = Digits(text, pos, 2);
  if (!month || pos >= text.size() || text[pos++] != '-') return std::nullopt;
  auto day = Digits(text, pos, 2);
  if (!day) return std::nullopt;
  year_month_day ymd{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                     std::chrono::day(static_cast<unsigned>(*day))};
  // The digits alone would allow month 13 or 30 February; ok() refuses them.
  if (!ymd.ok()) return std::nullopt;
  Date result = time_point_cast<Date::duration>(sys_days(ymd));
  // A date alone means midnight UTC.
  if (pos == text.size()) return result;

  if (text[pos] != 'T' && text[pos] != ' ') return std::nullopt;
  ++pos;
  auto hour = Digits(text, pos, 2);
  if (!hour || pos >= text.size() || text[pos++] != ':') return std::nullopt;
  auto minute = Digits(text, pos, 2);
  // The minutes are required: "T12" alone is refused.
  if (!minute || *hour > 23 || *minute > 59) return std::nullopt;
  int second = 0;
  int64_t ticks = 0;
  if (pos < text.size() && text[pos] == ':') {
    ++pos;
    auto s = Digits(text, pos, 2);
    if (!s || *s > 59) return std::nullopt;
    second = *s;
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      size_t digits = 0;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Digits after the seventh are passed over but dropped, without rounding: ".12345678"
        // keeps 1234567 ticks.
        if (digits < 7) ticks = ticks * 10 + (text[pos] - '0');
        ++digits;
        ++pos;
      }
      if (digits == 0) return std::nullopt;
      // Scales a short fraction up to ticks: ".25" reads as 25 and becomes 2500000, a quarter of a
      // second.
      for (size_t d = digits; d < 7; ++d) ticks *= 10;
    }
  }
  result += hours(*hour) + minutes(*minute) + seconds(second) + Date::duration(ticks);
  if (pos == text.size()) return result;
  // Nothing may follow the "Z".
  if (text[pos] == 'Z' && pos + 1 == text.size()) return result;
  if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
  // A zone ahead of UTC is subtracted below: 02:00+03:00 is 23:00 UTC on the day before.
  int sign = text[pos++] == '+' ? 1 : -1;
  auto zoneHour = Digits(text, pos, 2);
  if (!zoneHour || pos >= text.size() || text[pos++] != ':') return std::nullopt;
  auto zoneMinute = Digits(text, pos, 2);
  if (!zoneMinute || pos != text.size() || *zoneHour > 14 || *zoneMinute > 59) return std::nullopt;
  // Local time = UTC + offset. A zone can move the instant out of the years 0000-9999 that the text
  // form has room for; such a date could be loaded but never saved and loaded back, so it does not read.
  result -= sign * (hours(*zoneHour) + minutes(*zoneMinute));
  // The range is tested only on this path, since without an offset the four-digit year already
  // keeps the date inside it.
  const Date first = time_point_cast<Date::duration>(sys_days(std::chrono::year(0) / 1 / 1));
  const Date end = time_point_cast<Date::duration>(sys_days(std::chrono::year(10000) / 1 / 1));
  if (result < first || result >= end) return std::nullopt;
  return result;
}

}  // namespace qylvane
