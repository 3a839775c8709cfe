// Links: core engine
// A locale table, as downloaded language files carry it, through line parsing, template compilation and
// evaluation. The input is the table text, optionally followed by a NUL byte and argument arrays (see
// ReadArrays); without them a fixed set of arrays of every value kind and edge value is used. Every
// entry (up to a cap) is looked up with and without each array. Besides crashes, it checks what the API
// promises: keys come from single lines, an entry is exactly one of a text and a template, loading the
// same table again changes nothing, lookups are repeatable, a missing key gives the rollback rule's
// text, and a template that cannot be built from its arguments gives the empty text.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/composite_format.h"
#include "core/text/multi_language_service.h"
#include "core/text/text_value.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "support/fuzz_input.h"
#include "support/text_value_input.h"

namespace qylvane::fuzz {
namespace {

// Lookups are capped so that a table of many lines stays well inside the time limit.
constexpr size_t kMaxKeys = 48;
constexpr std::string_view kMissingKey = "fuzz.\x01never.defined";

// Up to four arrays, each a length byte (0-7) and that many values.
std::vector<std::vector<TextValue>> ReadArrays(FuzzInput& in) {
  std::vector<std::vector<TextValue>> arrays;
  while (!in.empty() && arrays.size() < 4) {
    std::vector<TextValue> values;
    for (size_t n = in.TakeByte() % 8; n > 0; --n) values.push_back(ReadTextValue(in));
    arrays.push_back(std::move(values));
  }
  return arrays;
}

std::vector<std::vector<TextValue>> DefaultArrays() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  return {
      {std::int64_t{3}},
      {"text", 2.5, true},
      {nan, -inf, std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int64_t>::min()},
      {TextValue(), 1e308, std::numeric_limits<float>::denorm_min(), "{0}", "", -0.0f, false},
  };
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

struct Snapshot {
  std::optional<std::string> text;
  bool hasGetter;
  bool operator==(const Snapshot&) const = default;
};

std::vector<std::pair<std::string, Snapshot>> Take(const MultiLanguageService& service) {
  std::vector<std::pair<std::string, Snapshot>> out;
  for (const auto& [key, entry] : service.texts()) {
    out.push_back({key, Snapshot{entry.text, static_cast<bool>(entry.getter)}});
  }
  return out;
}

void CheckEntry(const std::string& key, const MultiLanguageService::Entry& entry,
                const std::vector<std::vector<TextValue>>& arrays) {
  FUZZ_CHECK(key.find('\n') == std::string::npos && key.find('\r') == std::string::npos);
  FUZZ_CHECK(key.find('=') == std::string::npos);
  FUZZ_CHECK(key.empty() || !IsSpace(key.back()));
  FUZZ_CHECK(entry.text.has_value() != static_cast<bool>(entry.getter));

  std::optional<std::string> plain = MultiLanguageService::GetText(key);
  if (key.empty()) {
    FUZZ_CHECK(plain == std::string());
  } else {
    FUZZ_CHECK(plain == entry.text);
    FUZZ_CHECK(MultiLanguageService::GetLocaleText(key) == entry.text.value_or(""));
    FUZZ_CHECK(MultiLanguageService::GetLocaleText(key, "rollback") == entry.text.value_or(""));
  }

  for (const std::vector<TextValue>& args : arrays) {
    std::optional<std::string> first = MultiLanguageService::GetText(key, {}, args);
    std::optional<std::string> second = MultiLanguageService::GetText(key, {}, args);
    FUZZ_CHECK(first == second);
    FUZZ_CHECK(MultiLanguageService::FormatLocaleText(key, args) == first.value_or(""));
    if (key.empty()) continue;
    if (args.empty()) {
      FUZZ_CHECK(first == entry.text);
      continue;
    }
    // With arguments there is always a text: built, formatted, the text unformatted, or empty for a
    // template given too few arguments.
    FUZZ_CHECK(first.has_value());
    if (entry.text) {
      engine::Result<std::string> formatted = CompositeFormat::Format(*entry.text, args);
      FUZZ_CHECK(formatted.ok() == formatted.error().empty());
      FUZZ_CHECK(*first == (formatted.ok() ? *formatted : *entry.text));
    } else if (std::optional<std::string> built = entry.getter(args)) {
      FUZZ_CHECK(*first == *built);
    } else {
      FUZZ_CHECK(first->empty());
    }
  }
}

}  // namespace
}  // namespace qylvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  using namespace qylvane::fuzz;

  engine::Runtime runtime;
  runtime.log().SetStderr(false);

  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find('\0');
  std::string_view table = input.substr(0, split);
  std::vector<std::vector<TextValue>> arrays;
  if (split == std::string_view::npos) {
    arrays = DefaultArrays();
  } else {
    FuzzInput spec(data + split + 1, size - split - 1);
    arrays = ReadArrays(spec);
  }
  arrays.insert(arrays.begin(), std::vector<TextValue>{});

  MultiLanguageService::LoadText(table);
  MultiLanguageService& service = MultiLanguageService::Current();
  const auto once = Take(service);
  MultiLanguageService::LoadText(table);
  FUZZ_CHECK(Take(service) == once);

  size_t checked = 0;
  for (const auto& [key, entry] : service.texts()) {
    if (++checked > kMaxKeys) break;
    CheckEntry(key, entry, arrays);
  }

  if (service.texts().find(kMissingKey) == service.texts().end()) {
    FUZZ_CHECK(MultiLanguageService::GetText(kMissingKey) == std::string());
    FUZZ_CHECK(MultiLanguageService::GetText(kMissingKey, "rollback") == std::string(kMissingKey));
    for (const auto& args : arrays) FUZZ_CHECK(MultiLanguageService::GetText(kMissingKey, {}, args) == std::string());
  }
  return 0;
}
