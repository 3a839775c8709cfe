// When the main menu raises the shop's hint dot, as a plain rule: at start-up when the shop's refresh
// time differs from the one stored at the last look (not on a user's first start, when nothing was
// stored), and while the menu runs once each time the refresh time passes. The routine that runs it
// waits the seconds it answers.
#pragma once

#include <string>

namespace qylvane::menu {

class ShopHintRule {
 public:
  // The longest wait between two looks at the clock.
  static constexpr double kMaxWait = 3600;
  // The wait once the refresh time has passed.
  static constexpr double kPassedWait = 1;

  struct Start {
    // Store `current` as the last seen refresh time.
    bool store = false;
    bool raise = false;
  };
  static Start AtStart(const std::string& stored, const std::string& current);

  struct Look {
    bool raise = false;
    double wait = 0;
  };
  // One look with `secondsLeft` until the refresh; none when the shop has no refresh time.
  Look Next(double secondsLeft);

 private:
  bool shown_ = false;
};

}  // namespace qylvane::menu
