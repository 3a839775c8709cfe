// The screenshot tests' shared steps: SaveScreenshot keeps what a render target shows as
// <build>/screenshots/<file>, and DrawCanvases draws every canvas into the target first. Header-only, so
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
#include "engine/core/result.h"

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

// The canvas pass over whatever the target already shows (a world pass, a cleared backdrop).
inline void DrawCanvases(SDL_Renderer* renderer, std::shared_ptr<engine::SdlFontSet> fonts) {
  engine::SdlDraw draw(renderer, std::move(fonts));
  engine::SdlCanvasRenderer canvases(draw);
  canvases.Draw();
}

}  // namespace qylvane::testing
