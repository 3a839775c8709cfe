// The one theme of the screens built in code: the palette, the text styles, the sizes that recur
// (paddings, rows, buttons, fields) and the timing of opening and closing. Every template takes its
// colours and sizes from here, so the screens read as one family and a change is made once. Corners are
// square: the canvas renderer draws rectangles.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace qylvane::kit {

struct TextStyle {
  int size = 40;
  engine::Color color{0.95f, 0.96f, 1, 1};
  engine::TextAnchor align = engine::TextAnchor::MiddleCenter;
  bool wrap = true;
  bool richText = false;

  constexpr TextStyle Size(int value) const {
    TextStyle s = *this;
    s.size = value;
    return s;
  }
  constexpr TextStyle Colour(engine::Color value) const {
    TextStyle s = *this;
    s.color = value;
    return s;
  }
  constexpr TextStyle Align(engine::TextAnchor value) const {
    TextStyle s = *this;
    s.align = value;
    return s;
  }
  constexpr TextStyle OneLine() const {
    TextStyle s = *this;
    s.wrap = false;
    return s;
  }
  constexpr TextStyle Rich() const {
    TextStyle s = *this;
    s.richText = true;
    return s;
  }
};

struct ButtonStyle {
  engine::Color fill;
  engine::Color disabled;
  TextStyle label;
};

struct FieldStyle {
  engine::Color fill;
  TextStyle text;
  engine::Color placeholder;
  // The text's inset from the field's edges, both sides together.
  float inset = 60;
  float caretWidth = 4;
};

struct Theme {
  struct Palette {
    // Dims the screen under a window; it also takes the touches meant for that screen.
    engine::Color backdrop{0, 0, 0, 0.6f};
    engine::Color panel{0.13f, 0.14f, 0.18f, 1};
    engine::Color field{0.07f, 0.08f, 0.1f, 1};
    engine::Color accent{0.25f, 0.6f, 0.95f, 1};
    // A second button beside the accented one (cancel, back).
    engine::Color quiet{0.3f, 0.32f, 0.38f, 1};
    engine::Color disabled{0.22f, 0.24f, 0.3f, 1};
    engine::Color danger{0.85f, 0.3f, 0.3f, 1};
    engine::Color text{0.95f, 0.96f, 1, 1};
    engine::Color dim{0.6f, 0.63f, 0.7f, 1};
    engine::Color placeholder{0.45f, 0.48f, 0.55f, 1};
    // A bar over the top of the screen (the ticker).
    engine::Color bar{0.08f, 0.09f, 0.12f, 0.9f};
    // The two currencies.
    engine::Color coin{0.98f, 0.78f, 0.25f, 1};
    engine::Color dot{0.35f, 0.85f, 0.95f, 1};
  };
  struct Fonts {
    int title = 56;
    int body = 40;
    int button = 44;
    int field = 44;
    int hint = 36;
  };
  struct Sizes {
    // A window's inner margin.
    float pad = 60;
    float gap = 40;
    float titleHeight = 90;
    float buttonHeight = 130;
    float fieldHeight = 120;
    float row = 120;
    // A window across most of the reference screen's width.
    float windowWidth = 880;
  };
  struct Motion {
    float openSeconds = 0.2f;
    float closeSeconds = 0.15f;
    // The scale a window grows from as it opens.
    float openScale = 0.92f;
  };

  Palette colours;
  Fonts fonts;
  Sizes sizes;
  Motion motion;

  // The game's theme.
  static const Theme& Game();

  constexpr TextStyle Title() const { return {fonts.title, colours.text}; }
  constexpr TextStyle Body() const { return {fonts.body, colours.dim}; }
  constexpr TextStyle Hint() const { return {fonts.hint, colours.dim}; }
  constexpr TextStyle Plain(int size) const { return {size, colours.text}; }
  constexpr ButtonStyle Accent() const { return {colours.accent, colours.disabled, {fonts.button, colours.text}}; }
  constexpr ButtonStyle Quiet() const { return {colours.quiet, colours.disabled, {fonts.button, colours.text}}; }
  constexpr ButtonStyle Danger() const { return {colours.danger, colours.disabled, {fonts.button, colours.text}}; }
  constexpr FieldStyle Field() const {
    return {colours.field, {fonts.field, colours.text, engine::TextAnchor::MiddleLeft}, colours.placeholder};
  }
};

}  // namespace qylvane::kit
