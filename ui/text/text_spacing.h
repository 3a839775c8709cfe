// A mesh effect that re-typesets a text's glyphs: character spacing, its own word wrapping with every
// wrapped line justified to the full width, an automatic space between Latin and non-ASCII runs, CJK
// closing punctuation kept with the character before it and opening punctuation with the one after,
// extra spacing between wrapped lines and a slant of whole lines. It reports the height it used.
// The text should not wrap by itself.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/line_breaks.h"
#include "engine/ui/mesh_effect.h"

namespace qylvane {

class TextSpacing : public engine::MeshEffect {
 public:
  // Characters that must not begin a line, and those that must not end one.
  // The same rules hold for every wrapped text (engine::LineBreaks).
  static constexpr std::array<char32_t, 12> ZhPunctuation = engine::LineBreaks::kNoLineStart;
  static constexpr std::array<char32_t, 5> ZhLeftPunctuations = engine::LineBreaks::kNoLineEnd;

  // One piece of a typeset line: it has a width and writes itself into the mesh at a position.
  class ITypographicElement {
   public:
    virtual ~ITypographicElement() = default;
    virtual void UpdatePosition(engine::Vector3 position, std::vector<engine::UIVertex>& stream) = 0;
    float Width = 0.0f;
  };
  // One glyph: its quad's corners (top-left, top-right, bottom-right, bottom-left) with x relative to
  // the top-left corner.
  class Character : public ITypographicElement {
   public:
    Character(const std::vector<engine::UIVertex>& generated, int index, float offsetDelta, float spacing);
    void UpdatePosition(engine::Vector3 position, std::vector<engine::UIVertex>& stream) override;
    std::array<engine::UIVertex, 4> vertices;
    int index = 0;
    float offsetDelta = 0.0f;
    float offset = 0.0f;
  };
  class Space : public ITypographicElement {
   public:
    void UpdatePosition(engine::Vector3, std::vector<engine::UIVertex>&) override {}
  };
  // A group whose elements are spread evenly over its width.
  class AutoSpacing : public ITypographicElement {
   public:
    void UpdatePosition(engine::Vector3 position, std::vector<engine::UIVertex>& stream) override;
    std::vector<std::shared_ptr<ITypographicElement>> elements;
  };

  // Scene data.
  float characterSpacing = 0.0f;
  float lineSpacing = 1.0f;
  float angle = 0.0f;  // degrees

  // The height the last typesetting used; 0 for an empty text.
  float PrefferedHeight = 0.0f;

  void ModifyMesh(std::vector<engine::UIVertex>& stream) override;

  // The text without its <b>, <i>, <size=...> and <color=...> tag pairs.
  static std::string RemoveRichTextTags(std::string_view text);
  static bool IsZhPunctuation(char32_t c);
  static bool IsZhLeftPunctuation(char32_t c);
};

}  // namespace qylvane
