// The qylvane executable. The default command runs the game from its first scene (--headless, --frames N,
// --screenshot FILE.png of the last frame); `qylvane play ...` starts any level directly (see the usage
// text); `qylvane preview-layers FILE` shows a layered image document as the preview tool's tree;
// `qylvane card-scan` opens the card scan screen alone.
#include <cstdio>
#include <string>

#include "app/front_end_run.h"
#include "app/layer_preview.h"
#include "app/play_options.h"
#include "app/play_session.h"
#include "app/preview_options.h"

int main(int argc, char** argv) {
  if (qylvane::app::IsPreviewCommand(argc - 1, argv + 1)) {
    auto preview = qylvane::app::ParsePreviewCommand(argc - 1, argv + 1);
    if (!preview) {
      std::fprintf(stderr, "qylvane: %s\n%s%s", preview.error().c_str(), qylvane::app::kUsage,
                   qylvane::app::kPreviewUsage);
      return 2;
    }
    return qylvane::app::RunLayerPreview(*preview);
  }
  // `qylvane card-scan [--headless --frames N] [--screenshot FILE.png]`: the card scan screen alone.
  const bool cardScan = argc > 1 && std::string(argv[1]) == "card-scan";
  const int skipped = cardScan ? 2 : 1;
  auto parsed = qylvane::app::ParseCommandLine(argc - skipped, argv + skipped);
  if (parsed && cardScan && parsed->play) parsed = engine::Error("card-scan is not a play");
  if (parsed && cardScan && parsed->headless && parsed->frames < 0)
    parsed = engine::Error("card-scan runs headless only for --frames N");
  if (!parsed) {
    std::fprintf(stderr, "qylvane: %s\n%s%s", parsed.error().c_str(), qylvane::app::kUsage,
                 qylvane::app::kPreviewUsage);
    return 2;
  }
  if (!parsed->play) {
    qylvane::app::FrontEndOptions frontEnd;
    frontEnd.headless = parsed->headless;
    frontEnd.frames = parsed->frames;
    frontEnd.screenshot = parsed->screenshot;
    frontEnd.cardScan = cardScan;
    return qylvane::app::RunFrontEnd(frontEnd);
  }
  return qylvane::app::RunPlay(*parsed);
}
