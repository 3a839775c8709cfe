// Links: ui core engine engine_testing
// An authored calculator program (the JSON text of a content file) loaded and run. The input is the
// program text, optionally followed by a NUL byte and lines of messages to send it, each a kind letter
// (S Send, F SendF, G GetF) and the message ("Fcall.a", "Sreset"). The program may address itself
// ("self"), a text atom ("text") and a transform atom ("transform"), so calls nest and loop. Besides
// crashes and hangs, it checks what the calculator promises: a load either fills the program or fails
// without touching it, and every run ends (with a result or an error) within its operation budget.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/testing/test_world.h"
#include "engine/ui/text.h"
#include "support/fuzz_input.h"
#include "ui/atoms/ca_calc.h"
#include "ui/atoms/ca_calc_program.h"
#include "ui/atoms/ca_text.h"
#include "ui/atoms/ca_transform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view program = input.substr(0, nul);
  const std::string_view messages = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  engine::testing::TestWorld world;
  CACalc& calc = world.Create("calc").AddComponent<CACalc>();
  engine::GameObject& label = world.Create("label");
  label.AddComponent<engine::Text>();
  CAText& text = label.AddComponent<CAText>();
  CATransform& transform = world.Create("moved").AddComponent<CATransform>();
  const CACalcProgram::AtomLookup lookup = [&](std::string_view name) -> CAComponent* {
    if (name == "self") return &calc;
    if (name == "text") return &text;
    if (name == "transform") return &transform;
    return nullptr;
  };

  calc.segments.push_back({"before", {}});
  const auto loaded = CACalcProgram::Load(calc, program, lookup);
  if (!loaded.ok()) {
    FUZZ_CHECK(calc.segments.size() == 1 && calc.segments[0].name == "before");
    return 0;
  }

  // Every segment (a few at most: each may spend the whole budget), as code and by message.
  const size_t count = calc.segments.size() < 6 ? calc.segments.size() : 6;
  for (size_t i = 0; i < count; ++i) {
    const std::string name = calc.segments[i].name;
    (void)calc.Run(name);
    calc.SendF("call." + name, 0.5f);
    calc.Send("call." + name);
    // A top-level run ends with the stack cleared or as the failure left it, never above the budget.
    FUZZ_CHECK(calc.stack.size() <= static_cast<size_t>(CACalc::kOperationBudget) + 1);
    calc.Send("reset");
  }

  size_t sent = 0;
  size_t start = 0;
  while (start < messages.size() && sent++ < 16) {
    size_t end = messages.find('\n', start);
    if (end == std::string_view::npos) end = messages.size();
    const std::string_view line = messages.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    const std::string message(line.substr(1));
    switch (line[0]) {
      case 'S': calc.Send(message); break;
      case 'F': calc.SendF(message, 2.0f); break;
      default: calc.GetF(message); break;
    }
  }
  return 0;
}
