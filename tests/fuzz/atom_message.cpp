// Links: ui core engine engine_testing
// A code-atom message, as authored data and calculator programs carry it, sent through every entry
// point of the transform, rect, text, calculator and popup atoms. The input is the message, optionally
// followed by a NUL byte and the raw bytes of the float and int values sent with it (NaNs and
// infinities included). Besides crashes, it checks the answer convention: a send answers -1 (handled),
// 1 (bad head) or 3 (bad later part), and a warning is logged exactly when a bad head or part is
// answered.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/testing/test_world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/fuzz_input.h"
#include "ui/atoms/atom_message.h"
#include "ui/atoms/ca_calc.h"
#include "ui/atoms/ca_popup_window.h"
#include "ui/atoms/ca_rect_transform.h"
#include "ui/atoms/ca_text.h"
#include "ui/atoms/ca_transform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  using namespace qylvane::fuzz;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string message(input.substr(0, nul));
  const size_t tail = nul == std::string_view::npos ? size : nul + 1;
  FuzzInput in(data + tail, size - tail);
  const float f = in.TakeRaw<float>();
  const int32_t i = in.TakeRaw<int32_t>();

  const AtomMessage parts(message);
  size_t total = 0;
  for (size_t p = 0; p < parts.size(); ++p) total += parts.Part(p).size();
  FUZZ_CHECK(total + parts.size() - 1 == message.size());  // the parts and their points are the message

  engine::testing::TestWorld world;
  engine::GameObject& card = world.Create("card");
  engine::RectTransform::Of(card);
  card.AddComponent<engine::Text>();
  auto& rect = card.AddComponent<CARectTransform>();
  auto& transform = card.AddComponent<CATransform>();
  auto& text = card.AddComponent<CAText>();
  auto& calc = card.AddComponent<CACalc>();
  auto& popup = card.AddComponent<CAPopupWindow>();

  const auto warned = [&world] {
    const size_t n = world.log().Count(engine::LogLevel::Warning);
    world.log().Clear();
    return n;
  };
  for (CAComponent* atom : {static_cast<CAComponent*>(&rect), static_cast<CAComponent*>(&transform)}) {
    world.log().Clear();
    const float answer = atom->SendF(message, f);
    FUZZ_CHECK(answer == -1 || answer == 1 || answer == 3);
    FUZZ_CHECK((answer != -1) == (warned() == 1));
    (void)atom->GetF(message);
    (void)atom->GetI(message);
  }
  FUZZ_CHECK(text.SendF(message, f) == -1);
  FUZZ_CHECK(text.SendI(message, i) == -1);
  calc.SendF(message, f);
  calc.GetF(message);
  calc.Send(message);
  const std::string answer = popup.SendS(message, message);
  FUZZ_CHECK(answer == "-1" || answer == "1" || answer == "3");
  return 0;
}
