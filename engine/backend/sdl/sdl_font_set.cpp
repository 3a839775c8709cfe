/*
 * Finds usable font files, opens them at the point sizes asked for, and splits text into stretches
 * that one font can show. Opening the set starts SDL_ttf and settles one path per face. Later
 * requests go through a single lookup that fills a map keyed by face and rounded size. Returned
 * font handles belong to that map, so a later lookup at another size can close them, and the
 * destructor closes whatever is left.
 */
#include "engine/backend/sdl/sdl_font_set.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

constexpr int kProbeSize = 16;
constexpr int kMaxPointSize = 1024;

// Clamping comes before rounding so that infinity or a huge size still converts to int. For
// example 0.4 gives 1, 12.5 gives 13 and 5000 gives 1024.
int PointSize(float fontSize) {
  if (!(fontSize >= 1.0f)) return 1;  // also NaN
  return static_cast<int>(std::lround(std::min(fontSize, static_cast<float>(kMaxPointSize))));
}

// The first candidate that SDL_ttf can open, or empty.
std::string FirstUsable(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (TTF_Font* font = TTF_OpenFont(path.c_str(), kProbeSize)) {
      TTF_CloseFont(font);
      return path;
    }
  }
  return {};
}

std::string JoinPaths(const std::vector<std::string>& paths) {
  std::string out;
  for (const std::string& path : paths) out += (out.empty() ? "" : ", ") + path;
  return out.empty() ? "(none)" : out;
}

}  // namespace

FontCandidates FontCandidates::Default() {
  return {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
       "/usr/share/fonts/dejavu/DejaVuSans.ttf"},
      {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
       "/usr/share/fonts/opentype/noto-cjk/NotoSansCJK-Regular.ttc",
       "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"},
  };
}

Result<std::shared_ptr<SdlFontSet>> SdlFontSet::Open(const FontCandidates& candidates) {
  if (TTF_Init() != 0) return Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
  std::string latin = FirstUsable(candidates.latin);
  if (latin.empty()) {
    // A successful TTF_Init needs one matching TTF_Quit. Here no set exists to do it, while on
    // success the set's destructor does.
    TTF_Quit();
    return Error("No Latin font could be opened (tried " + JoinPaths(candidates.latin) +
                 "); install fonts-dejavu-core");
  }
  std::string cjk = FirstUsable(candidates.cjk);
  if (cjk.empty()) {
    Log::Warning("No CJK font could be opened (tried " + JoinPaths(candidates.cjk) +
                 "); CJK characters will show as missing glyphs");
  }
  return std::shared_ptr<SdlFontSet>(new SdlFontSet(std::move(latin), std::move(cjk)));
}

SdlFontSet::~SdlFontSet() {
  // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  TTF_Quit();
}

TTF_Font* SdlFontSet::Font(int face, float fontSize) {
  const std::string& path = face == 0 ? latinPath_ : cjkPath_;
  if (path.empty()) return nullptr;
  // Keying by the rounded size lets 15.6 and 16.2 share one font opened at 16.
  const std::pair<int, int> key{face, PointSize(fontSize)};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (fonts_.size() >= kMaxOpenFonts) {
    // Sizes that are animated would otherwise keep every size ever shown open. The other face at
    // this size stays, as a caller may be holding it for the same text.
    std::erase_if(fonts_, [&](auto& entry) {
      if (entry.first.second == key.second) return false;
      TTF_CloseFont(entry.second);
      return true;
    });
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), key.second);
  if (!font) {
    Log::Error("Font " + path + " could not be opened at size " + std::to_string(key.second) + ": " + TTF_GetError());
    return nullptr;
  }
  fonts_.emplace(key, font);
  return font;
}

TTF_Font* SdlFontSet::Primary(float fontSize) { return Font(0, fontSize); }

std::vector<SdlFontSet::Span> SdlFontSet::Spans(std::string_view text, float fontSize) {
  std::vector<Span> spans;
  // Both faces are fetched before any span stores a pointer. If the second fetch closes other
  // fonts, the first survives because it has the same point size.
  TTF_Font* latin = Font(0, fontSize);
  TTF_Font* cjk = Font(1, fontSize);
  if (!latin) return spans;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = Utf8::Next(text, pos);
    if (cp == U'\n' || cp == U'\r') continue;
    TTF_Font* font = latin;
    // A space joins the span before it, or starts a Latin one at the beginning of the text. A
    // character that neither font has stays with the Latin font.
    if (cp == U' ' || cp == U'\t') {
      if (!spans.empty()) font = spans.back().font;
    } else if (cjk && !TTF_GlyphIsProvided32(latin, cp) && TTF_GlyphIsProvided32(cjk, cp)) {
      font = cjk;
    }
    if (spans.empty() || spans.back().font != font) spans.push_back({font, {}});
    Utf8::Append(spans.back().text, cp == U'\t' ? U' ' : cp);
  }
  return spans;
}

}  // namespace engine
