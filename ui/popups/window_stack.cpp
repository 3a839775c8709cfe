/*
 * Keeps popup windows as references in the order they were pushed and finds the top one by
 * scanning from the back, passing over references that have gone empty.
 */
#include "ui/popups/window_stack.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "ui/popups/window_control.h"

namespace qylvane {

WindowStack& WindowStack::Current() { return engine::Runtime::Current().Get<WindowStack>(); }

void WindowStack::Push(WindowControl& window) {
  // Pushing a window again moves it to the top instead of listing it twice.
  Remove(window);
  windows_.emplace_back(&window);
}

void WindowStack::Remove(const WindowControl& window) {
  // Empty references are swept out here too.
  std::erase_if(windows_, [&](const engine::Ref<WindowControl>& w) { return !w || w.Get() == &window; });
}

WindowControl* WindowStack::Top() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (WindowControl* w = it->Get()) return w;
  return nullptr;
}

std::size_t WindowStack::Count() const {
  return static_cast<std::size_t>(
      std::count_if(windows_.begin(), windows_.end(), [](const auto& w) { return static_cast<bool>(w); }));
}

void WindowStack::CancelCurrentWindow() {
  if (WindowControl* top = Top()) top->Submit(0);
}

}  // namespace qylvane
