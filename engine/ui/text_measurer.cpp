/*
 * Layout cuts the runs into atoms (words, spaces, line feeds), measures each with RunWidth, then
 * walks them in order and hands them to a LineBuilder, which grows the current line and stacks
 * finished ones. Atoms that must not be parted are chained and wrapped as one word. Spaces are
 * held back until the next word shows whether the line breaks there. Both PreferredSize overloads
 * run the same Layout and keep only its totals.
 */
#include "engine/ui/text_measurer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/line_breaks.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

// Ideographs, kana and Hangul break anywhere: such a script sets no spaces between words.
bool BreaksAnywhere(char32_t cp) {
  // The ranges also take in CJK punctuation such as U+3001 and the fullwidth forms, so these
  // become atoms of one character too, tied to their neighbours only by the line-break rules.
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// The smallest unit of line breaking. An atom never spans two runs, since its width is measured at
// a single font size.
struct Atom {
  enum class Kind { Word, Space, LineFeed };
  Kind kind = Kind::Word;
  int run = 0;
  std::string text;
  float width = 0.0f;
  bool standalone = false;     // a character that breaks anywhere
  // Also set for punctuation bound to its neighbour within one run. An atom and the flagged ones
  // after it are measured and wrapped together.
  bool joinsPrevious = false;  // continues the previous word across a run boundary
};

// Runs "ab" and "cd" with no space between give two word atoms, the second joining the first, so a
// tag inside a word makes no break point.
std::vector<Atom> SplitIntoAtoms(std::span<const RichTextRun> runs) {
  std::vector<Atom> atoms;
  char32_t lastOfWord = 0;  // the last character of the last atom, when that atom is a word
  for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
    const std::string_view text = runs[r].text;
    bool inWord = false;  // the last atom is a word of this run that may still grow
    for (std::size_t pos = 0; pos < text.size();) {
      const char32_t cp = Utf8::Next(text, pos);
      // Dropped without ending the word, so "\r\n" counts as one line feed.
      if (cp == U'\r') continue;
      if (cp == U'\n') {
        atoms.push_back({Atom::Kind::LineFeed, r, {}, 0.0f, false, false});
        inWord = false;
        lastOfWord = 0;
      } else if (cp == U' ' || cp == U'\t') {
        // Spaces in a row share one atom while they belong to the same run; another run may have
        // another size, so it starts its own.
        if (atoms.empty() || atoms.back().kind != Atom::Kind::Space || atoms.back().run != r) {
          atoms.push_back({Atom::Kind::Space, r, {}, 0.0f, false, false});
        }
        // A tab is laid out as a single space.
        Utf8::Append(atoms.back().text, U' ');
        inWord = false;
        lastOfWord = 0;
      } else {
        const bool afterWord = !atoms.empty() && atoms.back().kind == Atom::Kind::Word;
        // Closing punctuation stays with what it follows, opening punctuation with what follows it.
        const bool bound = afterWord && (LineBreaks::MayNotStartLine(cp) || LineBreaks::MayNotEndLine(lastOfWord));
        if (BreaksAnywhere(cp)) {
          atoms.push_back({Atom::Kind::Word, r, {}, 0.0f, true, bound});
          Utf8::Append(atoms.back().text, cp);
          // A letter after this character must open a new atom, not grow this one.
          inWord = false;
        } else {
          if (!inWord) {
            // A previous word that is not standalone comes from an earlier run here, since within
            // this run it would still be growing. After a standalone character, only the
            // punctuation rules join.
            const bool joins = afterWord && (!atoms.back().standalone || bound);
            atoms.push_back({Atom::Kind::Word, r, {}, 0.0f, false, joins});
            inWord = true;
          }
          Utf8::Append(atoms.back().text, cp);
        }
        lastOfWord = cp;
      }
    }
  }
  return atoms;
}

// Grows one line in line_ and moves it into layout_ at EndLine. A line not ended before Take is
// missing from the result.
class LineBuilder {
 public:
  LineBuilder(TextMeasurer& measurer, std::span<const RichTextRun> runs, float wrapWidth)
      : measurer_(measurer), runs_(runs), wrapWidth_(wrapWidth) {}

  void Place(const Atom& atom) {
    line_.height = std::max(line_.height, measurer_.LineHeight(runs_[atom.run].size));
    // Neighbouring atoms of one run merge into one piece. Widths 20 and 5 from run 0, then 30 from
    // run 1, give pieces at x 0 (width 25) and x 25 (width 30).
    if (!line_.pieces.empty() && line_.pieces.back().run == atom.run) {
      line_.pieces.back().text += atom.text;
      line_.pieces.back().width += atom.width;
    } else {
      line_.pieces.push_back({atom.run, atom.text, line_.width, atom.width});
    }
    line_.width += atom.width;
  }

  // Places a word too wide for any line one character at a time, breaking where the width is reached.
  void PlaceBrokenWord(const Atom& atom) {
    for (std::size_t pos = 0; pos < atom.text.size();) {
      const std::size_t start = pos;
      Utf8::Next(atom.text, pos);
      Atom part{Atom::Kind::Word, atom.run, atom.text.substr(start, pos - start), 0.0f, false, false};
      part.width = measurer_.RunWidth(part.text, runs_[atom.run].size);
      // The check for pieces lets a character wider than the whole width stand on a line of its
      // own, with no empty line before it.
      if (!line_.pieces.empty() && line_.width + part.width > wrapWidth_) EndLine(0.0f);
      Place(part);
    }
  }

  bool LineHasContent() const { return !line_.pieces.empty(); }
  float LineWidth() const { return line_.width; }
  float wrapWidth() const { return wrapWidth_; }

  void EndLine(float minimumHeight) {
    line_.height = std::max(line_.height, minimumHeight);
    line_.y = layout_.height;
    layout_.height += line_.height;
    layout_.width = std::max(layout_.width, line_.width);
    layout_.lines.push_back(std::move(line_));
    // Moving leaves the old width and height in place, so the line has to be reset.
    line_ = {};
  }

  TextLayout Take() { return std::move(layout_); }

 private:
  TextMeasurer& measurer_;
  std::span<const RichTextRun> runs_;
  float wrapWidth_;
  TextLayout::Line line_;
  TextLayout layout_;
};

}  // namespace

TextLayout TextMeasurer::Layout(std::span<const RichTextRun> runs, float wrapWidth) {
  std::vector<Atom> atoms = SplitIntoAtoms(runs);
  for (Atom& atom : atoms) {
    if (atom.kind != Atom::Kind::LineFeed) atom.width = RunWidth(atom.text, runs[atom.run].size);
  }
  LineBuilder builder(*this, runs, wrapWidth);
  // The pointers stay valid because atoms no longer changes once it is measured.
  std::vector<const Atom*> spaces;  // waiting to learn whether a break swallows them
  const auto placeSpaces = [&] {
    for (const Atom* space : spaces) builder.Place(*space);
    spaces.clear();
  };
  bool lineOpen = false;  // something (a space, a word, a line feed before) started the current line
  float openingHeight = 0.0f;
  for (std::size_t i = 0; i < atoms.size();) {
    const Atom& atom = atoms[i];
    lineOpen = true;
    if (atom.kind == Atom::Kind::LineFeed) {
      // Spaces before a line feed are kept and count towards the line's width, unlike those at a
      // wrap.
      placeSpaces();
      const float height = LineHeight(runs[atom.run].size);
      builder.EndLine(height);
      // Remembered for a text that ends in a line feed: "a\n" gets a second, empty line as high as
      // the line feed's run.
      openingHeight = height;
      ++i;
      continue;
    }
    if (atom.kind == Atom::Kind::Space) {
      spaces.push_back(&atom);
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < atoms.size() && atoms[end].joinsPrevious) ++end;
    float wordWidth = 0.0f;
    for (std::size_t k = i; k < end; ++k) wordWidth += atoms[k].width;
    float spaceWidth = 0.0f;
    for (const Atom* space : spaces) spaceWidth += space->width;
    const bool wraps = wrapWidth > 0.0f;
    // At wrap width 100, a line of 60 with a space of 10 and a word of 40 needs 110, so the line
    // ends at 60 and the space is dropped. A sum of exactly 100 still fits.
    if (wraps && builder.LineHasContent() && builder.LineWidth() + spaceWidth + wordWidth > wrapWidth) {
      spaces.clear();
      builder.EndLine(0.0f);
    }
    placeSpaces();
    const bool breakWord = wraps && builder.LineWidth() + wordWidth > wrapWidth;
    for (std::size_t k = i; k < end; ++k) {
      if (breakWord)
        builder.PlaceBrokenWord(atoms[k]);
      else
        builder.Place(atoms[k]);
    }
    i = end;
  }
  placeSpaces();
  if (lineOpen && (builder.LineHasContent() || builder.LineWidth() > 0.0f || openingHeight > 0.0f)) {
    builder.EndLine(builder.LineHasContent() ? 0.0f : openingHeight);
  }
  return builder.Take();
}

Vector2 TextMeasurer::PreferredSize(std::span<const RichTextRun> runs, float wrapWidth) {
  const TextLayout layout = Layout(runs, wrapWidth);
  return {layout.width, layout.height};
}

// The colour has no effect on the result, as layout reads only each run's text and size.
Vector2 TextMeasurer::PreferredSize(std::string_view text, float fontSize, float wrapWidth) {
  const std::vector<RichTextRun> runs = RichText::Plain(text, fontSize, Color::White());
  return PreferredSize(runs, wrapWidth);
}

}  // namespace engine
