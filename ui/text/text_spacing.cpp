/*
 * Lays out a generated glyph mesh again with its own character spacing, line wrapping, justified
 * wrapped lines and a sideways shift per line set by the angle. ModifyMesh strips the rich-text
 * tags, decodes the text and hands it to a Typesetter, which pairs characters with glyphs by
 * position. Characters gather into words, and words and spaces into a line; a finished line writes
 * its glyphs back into the stream through nested UpdatePosition calls. ModifyMesh then measures
 * the height of the result.
 */
#include "ui/text/text_spacing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace qylvane {

using engine::UIVertex;
using engine::Vector3;

namespace {

constexpr int kStride = engine::GlyphMesh::kVerticesPerGlyph;

// Removes the first `open` and the first `close` while both occur; `openEnd` set means the opening
// tag runs from `open` through the next '>'.
void RemovePairs(std::string& text, std::string_view open, std::string_view close, bool openEnd) {
  // Each pass removes one pair, so repeated pairs all go; a tag without its partner stays and
  // counts as ordinary characters in Run.
  for (;;) {
    const std::size_t o = text.find(open);
    const std::size_t c = text.find(close);
    if (o == std::string::npos || c == std::string::npos) return;
    std::size_t openLength = open.size();
    if (openEnd) {
      const std::size_t gt = text.find('>', o + open.size());
      if (gt == std::string::npos) return;
      openLength = gt + 1 - o;
    }
    // The later tag goes first, so the earlier one's position stays right.
    if (o > c) {
      text.erase(o, openLength);
      text.erase(c, close.size());
    } else {
      text.erase(c, close.size());
      text.erase(o, openLength);
    }
  }
}

class Typesetter {
 public:
  Typesetter(std::vector<UIVertex>& stream, float lineWidth, float lineHeight, float spacing, float absoluteLineSpacing,
             float paragraphOffset, float slope, float left)
      : stream_(stream),
        generated_(stream),
        glyphCount_(static_cast<int>(stream.size()) / kStride),
        lineWidth_(lineWidth),
        lineHeight_(lineHeight),
        spacing_(spacing),
        absoluteLineSpacing_(absoluteLineSpacing),
        paragraphOffset_(paragraphOffset),
        slope_(slope),
        left_(left) {}

  // One object stands for all the gaps, so its Width must be set before Run.
  std::shared_ptr<TextSpacing::Space> space = std::make_shared<TextSpacing::Space>();

  void Run(const std::u32string& text) {
    const int n = static_cast<int>(text.size());
    for (int p = 0; p < n; ++p) {
      const char32_t c = text[p];
      // Characters without a glyph are counted in skipped_: in "a b" the b has p = 2 and skipped_
      // = 1, so it takes glyph 1.
      const int index = p - skipped_;
      if (c == U'\n') {
        SubmitWord();
        SubmitCurrentLine();
        nonAlpha_ = false;
        afterGap_ = true;
        ++skipped_;
        continue;
      }
      // Tabs and carriage returns make no glyph either: a tab counts as a blank, a return as nothing.
      if (c == U'\r') {
        ++skipped_;
        continue;
      }
      if (c == U' ' || c == U'\t') {
        SubmitWord();
        // Cleared after SubmitWord, which reads it to decide on a leading space. A second blank in
        // a row submits an empty word, which adds one more space.
        nonAlpha_ = false;
        afterGap_ = true;
        ++skipped_;
        continue;
      }
      // A text whose glyphs do not match its characters (markup the generator shows as typed) stops
      // here rather than write past the mesh.
      if (index >= glyphCount_) break;
      float offsetDelta = 0.0f;
      if (!afterGap_ && index > 0) offsetDelta = Gap(index - 1, index);
      // A character from 128 up is submitted as a word at once, so a line can break beside it.
      // Where it follows ASCII text a space goes in between, even if none was typed.
      if (c >= 128) {
        if (!nonAlpha_) {
          if (!word_.empty()) SubmitWord();
          if (p > 0 && text[p - 1] != U'\n') {
            line_.push_back(space);
            currentLineWidth_ += space->Width;
            offsetDelta = 0.0f;
          }
        }
        // Set after the pending ASCII word is submitted, which still needs its leading space, and
        // before this character is, whose boundary space is already on the line.
        nonAlpha_ = true;
        word_.push_back(std::make_shared<TextSpacing::Character>(generated_, index, offsetDelta, spacing_));
        if (p + 1 < n && index + 1 < glyphCount_) {
          const char32_t next = text[p + 1];
          // A mark that may not start a line, or a character that may not end one, shares a word
          // with its neighbour, so wrapping cannot part them.
          if (next >= 128 && (TextSpacing::IsZhPunctuation(next) || TextSpacing::IsZhLeftPunctuation(c))) {
            word_.push_back(
                std::make_shared<TextSpacing::Character>(generated_, index + 1, Gap(index, index + 1), spacing_));
            ++p;
          }
        }
        SubmitWord();
      } else {
        nonAlpha_ = false;
        word_.push_back(std::make_shared<TextSpacing::Character>(generated_, index, offsetDelta, spacing_));
      }
      afterGap_ = false;
    }
    // Also reached after the early stop above, so the last word and line are still placed.
    SubmitWord();
    SubmitCurrentLine();
  }

 private:
  // The generator's gap between one glyph's bottom-right corner and the next one's top-left.
  float Gap(int before, int after) const {
    return generated_[static_cast<std::size_t>(after) * kStride].position.x -
           generated_[static_cast<std::size_t>(before) * kStride + 3].position.x;
  }

  void SubmitWord() {
    auto group = std::make_shared<TextSpacing::AutoSpacing>();
    for (auto& c : word_) {
      group->Width += c->Width;
      group->elements.push_back(c);
    }
    word_.clear();
    // A word wider than a line that is still empty stays on that line: wrapping there would only leave
    // an empty line above it.
    if (!line_.empty() && lineWidth_ < currentLineWidth_ + space->Width + group->Width) {
      auto justified = MakeGroup();
      // The full width makes UpdatePosition spread the slack between the elements; lines ended by
      // a line feed or by the text's end keep their natural width.
      justified->Width = lineWidth_;
      SubmitLine(justified);
      ++appendedLineCount_;
    }
    if (!nonAlpha_ && !line_.empty()) {
      line_.push_back(space);
      currentLineWidth_ += space->Width;
    }
    line_.push_back(group);
    currentLineWidth_ += group->Width;
  }

  void SubmitCurrentLine() { SubmitLine(MakeGroup()); }

  std::shared_ptr<TextSpacing::AutoSpacing> MakeGroup() {
    auto group = std::make_shared<TextSpacing::AutoSpacing>();
    for (auto& e : line_) {
      group->Width += e->Width;
      group->elements.push_back(e);
    }
    return group;
  }

  void SubmitLine(const std::shared_ptr<TextSpacing::AutoSpacing>& lineGroup) {
    // Lines start flush: the first glyph's gap to what came before it is dropped.
    TextSpacing::AutoSpacing* innermost = lineGroup.get();
    while (!innermost->elements.empty()) {
      auto* nested = dynamic_cast<TextSpacing::AutoSpacing*>(innermost->elements.front().get());
      if (!nested) break;
      innermost = nested;
    }
    if (!innermost->elements.empty())
      if (auto* first = dynamic_cast<TextSpacing::Character*>(innermost->elements.front().get())) {
        // Taken from the glyph, its word and the line alike, so the slack shared out along the
        // line stays the same.
        const float d = first->offsetDelta;
        first->offset -= d;
        first->Width -= d;
        innermost->Width -= d;
        if (innermost != lineGroup.get()) lineGroup->Width -= d;
      }
    // lineIndex counts all lines before this one, appended just those ended by wrapping. Glyphs
    // keep their generated y, so only wraps lower them here: height 20 and extra spacing 10 give
    // -60 after two wraps.
    const float lineIndex = static_cast<float>(lineIndex_);
    const float appended = static_cast<float>(appendedLineCount_);
    const Vector3 at{left_ + slope_ * (absoluteLineSpacing_ * appended + lineHeight_ * lineIndex +
                                       paragraphOffset_ * (lineIndex - appended)),
                     -(absoluteLineSpacing_ + lineHeight_) * appended, 0.0f};
    lineGroup->UpdatePosition(at, stream_);
    line_.clear();
    currentLineWidth_ = 0.0f;
    ++lineIndex_;
  }

  std::vector<UIVertex>& stream_;
  const std::vector<UIVertex> generated_;
  const int glyphCount_;
  const float lineWidth_, lineHeight_, spacing_, absoluteLineSpacing_, paragraphOffset_, slope_, left_;

  std::vector<std::shared_ptr<TextSpacing::Character>> word_;
  std::vector<std::shared_ptr<TextSpacing::ITypographicElement>> line_;
  int lineIndex_ = 0;
  int appendedLineCount_ = 0;
  float currentLineWidth_ = 0.0f;
  bool nonAlpha_ = false;
  bool afterGap_ = false;
  int skipped_ = 0;
};

}  // namespace

TextSpacing::Character::Character(const std::vector<UIVertex>& generated, int index, float offsetDelta, float spacing)
    : index(index), offsetDelta(offsetDelta) {
  const std::size_t base = static_cast<std::size_t>(index) * kStride;
  const int corners[4] = {0, 1, 2, 4};
  for (int k = 0; k < 4; ++k) vertices[k] = generated[base + corners[k]];
  const float left = vertices[0].position.x;
  for (UIVertex& v : vertices) v.position.x -= left;
  // Half the spacing goes on either side: a quad 10 wide with a delta of 1 and spacing 4 has Width
  // 15 and runs from 3 to 13.
  offset = spacing / 2.0f + offsetDelta;
  Width = (vertices[1].position.x - vertices[0].position.x) + offsetDelta + spacing;
}

void TextSpacing::Character::UpdatePosition(Vector3 position, std::vector<UIVertex>& stream) {
  const std::size_t base = static_cast<std::size_t>(index) * kStride;
  if (base + kStride > stream.size()) return;
  // Stream positions of corners 0, 1, 2 and 3.
  const int slots[4][2] = {{0, 5}, {1, -1}, {2, 3}, {4, -1}};
  for (int k = 0; k < 4; ++k) {
    // Only the position changes; the other vertex data comes from the stream. Corners 0 and 2
    // belong to both triangles of the glyph and are written twice.
    UIVertex placed = stream[base + slots[k][0]];
    placed.position = {position.x + offset + vertices[k].position.x, position.y + vertices[k].position.y,
                       position.z + vertices[k].position.z};
    for (int slot : slots[k])
      if (slot >= 0) stream[base + slot] = placed;
  }
}

void TextSpacing::AutoSpacing::UpdatePosition(Vector3 position, std::vector<UIVertex>& stream) {
  float sum = 0.0f;
  for (auto& e : elements) sum += e->Width;
  // A justified line of 100 whose five elements sum to 90 gets 2.5 between neighbours. A single
  // element has no gap to widen and stays at the left.
  const float gap = elements.size() > 1 ? (Width - sum) / static_cast<float>(elements.size() - 1) : 0.0f;
  for (auto& e : elements) {
    e->UpdatePosition(position, stream);
    position.x += e->Width + gap;
  }
}

bool TextSpacing::IsZhPunctuation(char32_t c) { return engine::LineBreaks::MayNotStartLine(c); }

bool TextSpacing::IsZhLeftPunctuation(char32_t c) { return engine::LineBreaks::MayNotEndLine(c); }

std::string TextSpacing::RemoveRichTextTags(std::string_view text) {
  std::string out(text);
  RemovePairs(out, "<b>", "</b>", false);
  RemovePairs(out, "<i>", "</i>", false);
  RemovePairs(out, "<size=", "</size>", true);
  RemovePairs(out, "<color=", "</color>", true);
  return out;
}

void TextSpacing::ModifyMesh(std::vector<UIVertex>& stream) {
  if (stream.empty()) {
    PrefferedHeight = 0.0f;
    return;
  }
  const auto* text = GetComponent<engine::Text>();
  const engine::RectTransform* rect = text ? text->rectTransform() : nullptr;
  if (!rect) return;
  const int fontSize = text->fontSize();
  const float size = static_cast<float>(fontSize);
  const float spacing = rect->lossyScale().y * characterSpacing * 100.0f;
  // The engine's texts have no line spacing of their own: it counts as 1.
  const float ownLineSpacing = 1.0f;
  Typesetter setter(stream, rect->rect().width, size, spacing, (lineSpacing - 1.0f) * size,
                    (ownLineSpacing / 0.75f - 1.0f) * size, std::tan(angle * 0.017453292f), rect->rect().xMin());
  // The division is between integers: size 30 gives 7, plus the spacing.
  setter.space->Width = spacing + static_cast<float>(fontSize / 4);

  // Tags must go before Run, where each leftover character would shift the pairing with the
  // glyphs.
  const std::string plain = text->supportRichText() ? RemoveRichTextTags(text->text()) : text->text();
  std::u32string codePoints;
  for (std::size_t pos = 0; pos < plain.size();) codePoints.push_back(engine::Utf8::Next(plain, pos));
  setter.Run(codePoints);

  float top = stream[0].position.y;
  float bottom = top;
  // A step of 3 visits corners 0 and 2 of each glyph, which lie opposite each other, so its top
  // and bottom are both seen.
  for (std::size_t i = 0; i < stream.size(); i += 3) {
    top = std::max(top, stream[i].position.y);
    bottom = std::min(bottom, stream[i].position.y);
  }
  PrefferedHeight = top - bottom;
}

}  // namespace qylvane
