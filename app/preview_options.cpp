/*
 * Parses the preview command in one pass from left to right, stopping at the first argument that
 * does not fit.
 */
#include "app/preview_options.h"

#include <string_view>

namespace qylvane::app {

const char* const kPreviewUsage = "       qylvane preview-layers FILE [--screenshot FILE.png]\n";

bool IsPreviewCommand(int argc, char** argv) { return argc > 0 && std::string_view(argv[0]) == kPreviewCommand; }

engine::Result<PreviewOptions> ParsePreviewCommand(int argc, char** argv) {
  PreviewOptions options;
  // Index 0 is the command name that IsPreviewCommand matched.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--screenshot") {
      if (i + 1 >= argc) return engine::Error("--screenshot needs a file");
      // Takes the next argument as it stands, even one starting with dashes; if repeated, the last
      // file wins.
      options.screenshot = argv[++i];
    } else if (arg.starts_with("--")) {
      return engine::Error("unknown option '" + std::string(arg) + "'");
    } else if (options.document.empty()) {
      options.document = arg;
    } else {
      return engine::Error("preview-layers takes one document");
    }
  }
  if (options.document.empty()) return engine::Error("preview-layers needs a document");
  return options;
}

}  // namespace qylvane::app
