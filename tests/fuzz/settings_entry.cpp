// Links: core engine
// A stored settings entry, as the preferences file holds it, through deciphering and every typed load.
// The input is a key name (a length byte, then the name) and the value bytes. The bytes are stored
// twice under the key's enciphered form: once as the raw platform value (what an edited or damaged
// file holds) and once enciphered (a well-formed entry whose text is garbage). Besides crashes, it
// checks what the API promises: a load of a value that does not read as the type gives the default,
// one that does gives the same value as the text parsers, a value read can be saved and loaded back,
// a string comes back byte for byte, and no other entry is touched.
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/save/save_management.h"
#include "engine/core/runtime.h"
#include "engine/platform/preferences.h"
#include "engine/text/number_format.h"
#include "support/fuzz_input.h"

namespace qylvane::fuzz {
namespace {

using Date = SaveManagement::Date;

constexpr std::string_view kBystander = "fuzz.bystander";
constexpr int32_t kBystanderValue = 1234567;

// Two defaults per type, so that a load that gives "the default" is told apart from a parsed value.
constexpr int32_t kInts[2] = {-17, 90001};
constexpr float kFloats[2] = {-2.5f, 7.25f};
const Date kDates[2] = {Date(Date::duration(0)), Date(Date::duration(637000000000000000))};

bool SameFloat(float a, float b) {
  return std::isnan(a) ? std::isnan(b) : std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// What every typed load of `keyName` gives, given the entry's deciphered text (none: absent or not
// decipherable), checked against the text parsers.
void CheckLoads(SaveManagement& save, std::string_view keyName, bool present, const std::optional<std::string>& text) {
  for (int d = 0; d < 2; ++d) {
    bool defaultBool = d == 1;
    std::optional<bool> b = text ? SaveManagement::ParseBool(*text) : std::nullopt;
    FUZZ_CHECK(save.LoadBool(keyName, defaultBool) == b.value_or(defaultBool));

    std::optional<int32_t> i = text ? engine::NumberFormat::ParseInt(*text) : std::nullopt;
    FUZZ_CHECK(save.LoadInt(keyName, kInts[d]) == i.value_or(kInts[d]));

    std::optional<float> f = text ? engine::NumberFormat::ParseFloat(*text) : std::nullopt;
    FUZZ_CHECK(SameFloat(save.LoadFloat(keyName, kFloats[d]), f.value_or(kFloats[d])));

    std::optional<Date> date = text ? SaveManagement::ParseDate(*text) : std::nullopt;
    FUZZ_CHECK(save.LoadDate(keyName, kDates[d]) == date.value_or(kDates[d]));

    std::optional<std::string> fallback = d == 0 ? std::nullopt : std::optional<std::string>("fallback");
    FUZZ_CHECK(save.LoadString(keyName, fallback) == (present ? text : fallback));
  }
}

// Every value a typed load reads from the text saves and loads back as itself.
void CheckRoundTrips(SaveManagement& save, std::string_view keyName, const std::string& text) {
  if (auto b = SaveManagement::ParseBool(text)) {
    save.SaveBool(keyName, *b);
    FUZZ_CHECK(save.LoadBool(keyName, !*b) == *b);
  }
  if (auto i = engine::NumberFormat::ParseInt(text)) {
    save.SaveInt(keyName, *i);
    FUZZ_CHECK(save.LoadInt(keyName, *i == kInts[0] ? kInts[1] : kInts[0]) == *i);
  }
  if (auto f = engine::NumberFormat::ParseFloat(text)) {
    save.SaveFloat(keyName, *f);
    FUZZ_CHECK(SameFloat(save.LoadFloat(keyName, SameFloat(*f, kFloats[0]) ? kFloats[1] : kFloats[0]), *f));
  }
  if (auto date = SaveManagement::ParseDate(text)) {
    save.SaveDate(keyName, *date);
    FUZZ_CHECK(save.LoadDate(keyName, *date == kDates[0] ? kDates[1] : kDates[0]) == *date);
  }
}

}  // namespace
}  // namespace qylvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  using namespace qylvane::fuzz;

  engine::Runtime runtime;
  runtime.log().SetStderr(false);
  // A file under a path that is not a folder: nothing is read, and every save fails without writing,
  // so runs neither touch the disk nor see each other's entries.
  engine::Preferences& preferences = runtime.Get<engine::Preferences>();
  preferences.SetPath("/dev/null/fuzz-preferences.json");
  SaveManagement& save = runtime.Get<SaveManagement>();

  FuzzInput in(data, size);
  const std::string keyName = in.TakeShortText(48);
  const std::string value(in.TakeRest());

  save.SaveInt(kBystander, kBystanderValue);
  const std::optional<std::string> storedKey = save.Encrypt(keyName);
  FUZZ_CHECK(storedKey.has_value());
  FUZZ_CHECK(save.Decrypt(*storedKey) == keyName);

  // The raw platform value; the store refuses what is not UTF-8, and then the key stays absent.
  bool stored = preferences.Set(*storedKey, value);
  FUZZ_CHECK(save.HasKey(keyName) == (stored || keyName == kBystander));
  if (keyName != kBystander) CheckLoads(save, keyName, stored, stored ? save.Decrypt(value) : std::nullopt);

  // Stray entries under other keys are never found (the bystander's own stored key is left alone).
  const std::optional<std::string> bystanderKey = save.Encrypt(kBystander);
  if (value != bystanderKey) preferences.Set(value, value);
  if (keyName != bystanderKey) preferences.Set(keyName, value);

  // A well-formed entry whose text is garbage.
  save.SaveString(keyName, value);
  FUZZ_CHECK(save.HasKey(keyName));
  CheckLoads(save, keyName, true, value);
  CheckRoundTrips(save, keyName, value);

  if (keyName != kBystander) {
    FUZZ_CHECK(save.LoadInt(kBystander, 0) == kBystanderValue);
    save.DeleteKey(keyName);
    FUZZ_CHECK(!save.HasKey(keyName));
    CheckLoads(save, keyName, false, std::nullopt);
    FUZZ_CHECK(save.LoadInt(kBystander, 0) == kBystanderValue);
  }
  return 0;
}
