// The banners' visibility pass over list flags, and a pass asked for from inside a pass.
#include "menu/banners/banner_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qylvane::menu {
namespace {

// One row entry: the flags go into the pass, while ready is what the test's readiness callback
// answers for that banner.
struct Entry {
  BannerFlags flags;
  bool ready = true;
};

// Each of these helpers sets a single flag and leaves the others at their defaults, so a row shows
// the effect of that flag alone. Banners do not block by default, which is why this one has to
// clear nonBlocking.
BannerFlags Blocking() { return {.nonBlocking = false}; }
BannerFlags Ignoring() { return {.ignoreBannerStatus = true}; }
BannerFlags InDetails() { return {.showInSongDetails = true}; }
BannerFlags Riding() { return {.moveWithMainMenuButton = true}; }
BannerFlags HidesBar() { return {.hidePlayerBar = true}; }

TEST(BannerPass, DecidesEachBannerInListOrder) {
  struct Case {
    const char* name;
    std::vector<Entry> list;
    BannerPlace place;
    std::string shown;  // '1' shown, '0' hidden, per entry
    bool hideBar;
  };
  // A row with an empty place uses the defaults, under which a ready plain banner shows. In the
  // first row the ready blocking banner gives '1' and the two after it '0', hence "100"; in the
  // second it is not ready, so the plain banner behind it still shows and the result is "01".
  const std::vector<Case> cases{
      {"a shown blocking banner hides every later one, ignoring ones too",
       {{Blocking()}, {Ignoring()}, {{}}},
       {},
       "100",
       false},
      {"a hidden blocking banner never blocks", {{Blocking(), false}, {{}}}, {}, "01", false},
      {"a blocking banner held back by its place does not block",
       {{Blocking()}, {{}}},
       {.showNow = false},
       "00",
       false},
      {"with the flag off only banners ignoring it show", {{{}}, {Ignoring()}}, {.showNow = false}, "01", false},
      {"song details hide all but riding and details banners",
       {{{}}, {InDetails()}, {Riding()}},
       {.songDetailsOpen = true},
       "011",
       false},
      {"away from the menu riding banners hide", {{Riding()}, {{}}}, {.menuWorking = false}, "01", false},
      {"a shown bar-hiding banner hides the top bar", {{{}}, {HidesBar()}}, {}, "11", true},
      {"a bar-hiding banner not ready leaves the bar", {{HidesBar(), false}}, {}, "0", false},
      {"an empty list shows the bar", {}, {}, "", false},
  };
  for (const Case& c : cases) {
    // The string starts as question marks, so a banner for which the pass reports no decision
    // leaves one behind and fails the comparison. Hidden banners must therefore be reported too,
    // not just skipped.
    std::string shown(c.list.size(), '?');
    std::vector<int> asked;
    std::vector<BannerFlags> flags;
    for (const Entry& e : c.list) flags.push_back(e.flags);
    const bool hideBar = BannerPass::Run(
        flags, c.place,
        [&](size_t i) {
          asked.push_back(static_cast<int>(i));
          return c.list[i].ready;
        },
        [&](size_t i, bool show) { shown[i] = show ? '1' : '0'; });
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(hideBar, c.hideBar) << c.name;
  }
}

// The first banner is ready and blocks, so the two behind it are settled without calling the
// readiness callback, and the count stays at 1.
TEST(BannerPass, ABlockedBannerIsNotAskedWhetherItIsReady) {
  std::vector<BannerFlags> flags{Blocking(), {}, {}};
  int asked = 0;
  BannerPass::Run(
      flags, {},
      [&](size_t) {
        ++asked;
        return true;
      },
      [](size_t, bool) {});
  EXPECT_EQ(asked, 1);
}

TEST(BannerPass, APassAskedForInsideAPassRunsAfterIt) {
  BannerPass pass;
  int runs = 0;
  int depth = 0;
  int deepest = 0;
  // Depth rises on entry and falls on exit, so a request run on the spot from inside the body
  // would push deepest to 2. Only the first run asks again, which ends the chain at two runs.
  std::function<void()> body = [&] {
    ++runs;
    ++depth;
    deepest = std::max(deepest, depth);
    if (runs == 1) pass.Request(body);  // a view's refresh asks again
    --depth;
  };
  pass.Request(body);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(deepest, 1) << "never nested";
  EXPECT_FALSE(pass.running());
  int endless = 0;
  // This body asks again on every run, so only the pass's own limit of kMaxRounds lets the outer
  // Request return.
  std::function<void()> again = [&] {
    ++endless;
    pass.Request(again);
  };
  pass.Request(again);
  EXPECT_EQ(endless, BannerPass::kMaxRounds) << "a view that always asks again is cut off";
  // The same pass object is used after the cut-off, so this also shows that it still runs new
  // requests. The exception reaches the caller of Request.
  EXPECT_THROW(pass.Request([] { throw std::runtime_error("view"); }), std::runtime_error);
  EXPECT_FALSE(pass.running()) << "a throwing pass does not wedge the next";
}

}  // namespace
}  // namespace qylvane::menu
