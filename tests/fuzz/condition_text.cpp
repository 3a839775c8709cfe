// Links: ui core engine engine_testing
// Placeholder expansion of a condition's key template, as content data writes it, over stored strings
// that may hold placeholders of their own. The input is the template text, optionally followed by a NUL
// byte and lines: the first is the logged-in user's id (none when empty), each further "name=value"
// stores a string. Besides crashes and hangs, it checks what the expansion promises: it is repeatable,
// a text without an opening brace comes back as it is, the result is the text itself or at most the
// size bound, an expanded text without placeholders expands to itself, and a string value reads as the
// expansion of its text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/save/save_management.h"
#include "engine/testing/test_world.h"
#include "support/fuzz_input.h"
#include "ui/conditions/condition_group.h"
#include "ui/conditions/ui_game_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view text = input.substr(0, nul);
  std::string_view lines = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  engine::testing::TestWorld world;
  SaveManagement& save = SaveManagement::Current();
  std::optional<std::string> user;
  for (int line = 0; !lines.empty() && line < 17; ++line) {
    const size_t end = lines.find('\n');
    const std::string_view entry = lines.substr(0, end);
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    if (line == 0) {
      if (!entry.empty()) user = std::string(entry);
      continue;
    }
    const size_t equals = entry.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    save.SaveString(entry.substr(0, equals), std::string(entry.substr(equals + 1)));
  }
  UIGameServices::Current().userId = [&user] { return user; };

  const std::string expanded = ConditionGroup::ProcessString(text);
  FUZZ_CHECK(ConditionGroup::ProcessString(text) == expanded);
  if (text.find('{') == std::string_view::npos) FUZZ_CHECK(expanded == text);
  FUZZ_CHECK(expanded == text || expanded.size() <= ConditionGroup::kMaxExpandedBytes);
  if (expanded.find('{') == std::string::npos) FUZZ_CHECK(ConditionGroup::ProcessString(expanded) == expanded);

  ConditionGroup::ConditionValue value;
  value.sourceType = ConditionGroup::ConditionValue::SourceType::StringValue;
  value.stringValue = std::string(text);
  FUZZ_CHECK(value.StringValue() == expanded);
  return 0;
}
