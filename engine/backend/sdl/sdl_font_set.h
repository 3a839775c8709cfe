// The fonts that texts are set in through SDL_ttf: a Latin font and a CJK font that takes every code
// point the Latin font lacks. Font files are found at run time from lists of candidate paths; each
// font is opened once per point size and kept.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/result.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontCandidates {
  std::vector<std::string> latin;
  std::vector<std::string> cjk;

  // The system locations of DejaVu Sans and Noto Sans CJK (Debian's fonts-dejavu-core, fonts-noto-cjk).
  static FontCandidates Default();
};

class SdlFontSet {
 public:
  // Fails with a message listing the paths tried when no Latin font can be opened. A missing CJK
  // font is logged as a warning: Latin texts still work, CJK characters show as missing glyphs.
  static Result<std::shared_ptr<SdlFontSet>> Open(const FontCandidates& candidates);
  ~SdlFontSet();
  SdlFontSet(const SdlFontSet&) = delete;
  SdlFontSet& operator=(const SdlFontSet&) = delete;

  // Text set in one font.
  struct Span {
    TTF_Font* font = nullptr;
    std::string text;  // valid UTF-8, without line feeds
  };
  // The text cut into spans by the font that has each character; spaces stay with the font around
  // them. Once kMaxOpenFonts fonts are open, opening another closes those of other sizes, so use the
  // spans at once.
  std::vector<Span> Spans(std::string_view text, float fontSize);
  // The Latin font at a size (point sizes are font sizes rounded, at least 1); null if it fails to open.
  TTF_Font* Primary(float fontSize);

  const std::string& latinPath() const { return latinPath_; }
  const std::string& cjkPath() const { return cjkPath_; }  // empty without a CJK font

  static constexpr std::size_t kMaxOpenFonts = 48;

 private:
  SdlFontSet(std::string latinPath, std::string cjkPath)
      : latinPath_(std::move(latinPath)), cjkPath_(std::move(cjkPath)) {}
  TTF_Font* Font(int face, float fontSize);

  std::string latinPath_;
  std::string cjkPath_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;  // by (face, point size); face 0 Latin, 1 CJK
};

}  // namespace engine
