// The screenshot tests' shared steps: SaveScreenshot keeps what a render target shows as
// <build>/screenshots/<file>, DrawCanvases draws every canvas into the target first, and
// UseSdlTextMeasurer lays texts out with the fonts they are drawn with. Header-only, so
// it takes the including test program's QV_BINARY_DIR.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_draw.h"
#include "engine/backend/sdl/sdl_font_set.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/core/result.h"
#include "engine/core/runtime.h"
#include "engine/ui/text_measurer_service.h"

namespace qylvane::testing {

// Makes the screenshots folder and saves the target there; the path saved to, or why it could not be.
inline engine::Result<std::string> SaveScreenshot(SDL_Renderer* renderer, const std::string& file) {
  const std::filesystem::path dir = std::filesystem::path(QV_BINARY_DIR) / "screenshots";
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  if (made) return engine::Error("cannot make " + dir.string() + ": " + made.message());
  std::string path = (dir / file).string();
  const auto saved = engine::SdlDraw::SaveTargetPng(renderer, path);
  if (!saved.ok()) return engine::Error(saved.error());
  return path;
}

// Makes the SDL text measurer the runtime's, so that texts are laid out as they are drawn; its fonts
// for the drawing (null when no font could be opened).
inline std::shared_ptr<engine::SdlFontSet> UseSdlTextMeasurer() {
  auto created = engine::SdlTextMeasurer::Create();
  if (!created) return nullptr;
  std::shared_ptr<engine::SdlFontSet> fonts = (*created)->fonts();
  engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
      std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
  return fonts;
}

// The canvas pass over whatever the target already shows (a world pass, a cleared backdrop).
inline void DrawCanvases(SDL_Renderer* renderer, std::shared_ptr<engine::SdlFontSet> fonts) {
  engine::SdlDraw draw(renderer, std::move(fonts));
  engine::SdlCanvasRenderer canvases(draw);
  canvases.Draw();
}

}  // namespace qylvane::testing
