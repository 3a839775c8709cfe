// The command line of `qylvane preview-layers FILE [--screenshot FILE.png]`: a layered image document shown
// as the preview tool's tree of rectangles, in a window, or headless when a screenshot of the first frame
// is asked for.
#pragma once

#include <string>

#include "engine/core/result.h"

namespace qylvane::app {

struct PreviewOptions {
  std::string document;
  // Written from the first frame of a headless run; empty: a window until it is closed.
  std::string screenshot;
};

inline constexpr const char* kPreviewCommand = "preview-layers";

// Whether `args` (without the program name) are the preview command's.
bool IsPreviewCommand(int argc, char** argv);
// `args` without the program name, starting with the command's name.
engine::Result<PreviewOptions> ParsePreviewCommand(int argc, char** argv);

extern const char* const kPreviewUsage;

}  // namespace qylvane::app
