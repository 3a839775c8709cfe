// The preview command's run: the document read, the preview tool on a canvas of the 1080 x 1920 reference
// screen with the document centred on it, shown in a window until it is closed, or drawn once headless
// into the screenshot. Exit status: 0 when shown (or written), 1 when the document cannot be read or the
// display or the screenshot fails.
#pragma once

#include <string>

#include "app/preview_options.h"
#include "ui/psd/psd_document.h"
#include "ui/psd/ui_psd_viewer.h"

namespace qylvane::app {

// The canvas of the reference screen with the tool at its centre showing the document, in the current
// world; returns the tool.
UIPSDViewer& ShowLayerPreview(PsdDocument document, const std::string& file);

int RunLayerPreview(const PreviewOptions& options);

}  // namespace qylvane::app
