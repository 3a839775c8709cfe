/*
 * Turns the command line into play options, or into an error that names the offending option. One
 * loop reads the arguments and checks each value by itself; the rules between options are tested
 * after it, so the order in which they were given does not matter. The number and mod parsers
 * report failure to that loop, which returns at the first one.
 */
#include "app/play_options.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace qylvane::app {

const char* const kUsage =
    "usage: qylvane [--headless] [--frames N [--screenshot FILE.png]]\n"
    "       qylvane play [--content DIR --level ID --difficulty CLASS | --chart FILE [--difficulty CLASS]\n"
    "                    [--music FILE] [--length SECONDS]] [--mods mirror,nofail,nobad,hide,auto,border=N] [--auto]\n"
    "                    [--touches FILE] [--headless [--dt SECONDS]] [--frames N] [--report FILE]\n"
    "                    [--judgements FILE] [--screenshot FILE [--at SECONDS]]\n"
    "       qylvane play --challenge ID [--content DIR] [--touches FILE] [--headless [--dt SECONDS]] [--frames N]\n"
    "                    [--report FILE] [--judgements FILE] [--screenshot FILE [--at SECONDS]]\n"
    "       qylvane card-scan [--headless --frames N] [--screenshot FILE.png]\n";

namespace {

// The whole text must be a number: "1.5s" fails because parsing stops at the s, and an empty text
// fails as well. The finite test is needed because from_chars accepts "inf" and "nan".
bool ParseDouble(std::string_view text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Overflow, a leading plus or space and trailing characters are refused. On "12x" the result is
// false although out already holds 12, so callers must not use it after a failure.
bool ParseLong(std::string_view text, long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Cuts one name off the front per pass: "mirror,border=2" gives "mirror", then "border=2", then an
// empty rest that ends the loop. A trailing comma is accepted, but an empty name between two
// commas is an unknown mod. If border is repeated, the last one counts.
engine::Result<void> ParseMods(std::string_view list, PlayOptions& options) {
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view mod = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (mod == "mirror") {
      options.mirror = true;
    } else if (mod == "nofail") {
      options.noFail = true;
    } else if (mod == "nobad") {
      options.noBad = true;
    } else if (mod == "hide") {
      options.hide = true;
    } else if (mod == "auto") {
      // The same flag that --auto sets, so the rules about auto play cover both spellings.
      options.autoPlay = true;
    } else if (mod.substr(0, 7) == "border=") {
      long n = 0;
      if (!ParseLong(mod.substr(7), n) || n < 1 || n > 3) return engine::Error("--mods: border must be 1, 2 or 3");
      options.border = static_cast<int>(n);
    } else {
      return engine::Error("--mods: unknown mod '" + std::string(mod) + "'");
    }
  }
  return engine::Result<void>::Success();
}

}  // namespace

// Expects the arguments without the program name. The word play is recognised only in first place;
// elsewhere it is an unknown option.
engine::Result<PlayOptions> ParseCommandLine(int argc, char** argv) {
  PlayOptions options;
  int i = 0;
  const bool play = argc > 0 && std::string_view(argv[0]) == "play";
  options.play = play;
  if (play) ++i;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      // Steps past the value, so that the loop goes on with the next option. Whatever follows is
      // taken, even text that begins with dashes: "--report --auto" names a file "--auto".
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frames") {
      if (!value(text) || !ParseLong(text, options.frames) || options.frames < 1)
        return engine::Error("--frames needs a count");
    } else if (arg == "--screenshot") {
      if (!value(options.screenshot)) return engine::Error("--screenshot needs a file");
    } else if (!play) {
      // The position of this branch matters: options tested above it work with and without play,
      // those below it need play.
      return engine::Error("unknown option '" + std::string(arg) + "'");
    } else if (arg == "--dt") {
      if (!value(text) || !ParseDouble(text, options.dt) || options.dt <= 0 || options.dt > 1) {
        return engine::Error("--dt needs seconds between 0 and 1");
      }
    } else if (arg == "--at") {
      if (!value(text) || !ParseDouble(text, options.at) || options.at < 0) return engine::Error("--at needs seconds");
    } else if (arg == "--length") {
      if (!value(text) || !ParseDouble(text, options.silentLength) || options.silentLength <= 0 ||
          options.silentLength > 3600) {
        return engine::Error("--length needs seconds up to an hour");
      }
    } else if (arg == "--mods") {
      if (!value(text)) return engine::Error("--mods needs a list");
      if (auto mods = ParseMods(text, options); !mods) return engine::Error(mods.error());
    } else if (arg == "--auto") {
      options.autoPlay = true;
    } else if (arg == "--content") {
      if (!value(options.content)) return engine::Error("--content needs a directory");
    } else if (arg == "--level") {
      if (!value(options.level)) return engine::Error("--level needs an id");
    } else if (arg == "--difficulty") {
      if (!value(options.difficulty)) return engine::Error("--difficulty needs a class");
    } else if (arg == "--chart") {
      if (!value(options.chart)) return engine::Error("--chart needs a file");
    } else if (arg == "--music") {
      if (!value(options.music)) return engine::Error("--music needs a file");
    } else if (arg == "--challenge") {
      long id = 0;
      // The upper bound is the largest 32-bit signed integer, checked before the cast to int.
      // Negative ids are refused because a value of zero or more is what marks a challenge as
      // given further down.
      if (!value(text) || !ParseLong(text, id) || id < 0 || id > 2147483647L)
        return engine::Error("--challenge needs a level id");
      options.challenge = static_cast<int>(id);
    } else if (arg == "--touches") {
      if (!value(options.touches)) return engine::Error("--touches needs a file");
    } else if (arg == "--report") {
      if (!value(options.report)) return engine::Error("--report needs a file");
    } else if (arg == "--judgements") {
      if (!value(options.judgements)) return engine::Error("--judgements needs a file");
    } else {
      return engine::Error("unknown option '" + std::string(arg) + "'");
    }
  }
  // A frame count below 1 here means that none was given, since the loop accepts no such value.
  // Play is exempt from this rule.
  if (!play && !options.screenshot.empty() && options.frames < 1) return engine::Error("--screenshot needs --frames");
  if (!options.chart.empty() && (!options.content.empty() || !options.level.empty())) {
    return engine::Error("--chart plays outside any catalogue: give it without --content and --level");
  }
  // This also keeps --music away from --challenge: without a chart it fails here, and with one it
  // fails in the next block.
  if (options.chart.empty() && !options.music.empty()) return engine::Error("--music needs --chart");
  if (options.challenge >= 0) {
    if (!options.chart.empty() || !options.level.empty() || !options.difficulty.empty())
      return engine::Error(
          "--challenge plays a challenge level of the pack: give it without --chart, --level and --difficulty");
    // The challenge mode knows no mods.
    if (options.mirror || options.noFail || options.noBad || options.hide || options.autoPlay || options.border != 0)
      return engine::Error("--challenge plays without mods");
  }
  // Tested on the flag, so it applies to --auto and to the auto mod alike.
  if (options.autoPlay && !options.touches.empty()) return engine::Error("--touches and auto play exclude each other");
  return options;
}

}  // namespace qylvane::app
