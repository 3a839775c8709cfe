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
  // The windows and the panels over the screens.
  struct Palette {
    // Dims the screen under a window; it also takes the touches meant for that screen.
    engine::Color backdrop{0, 0, 0, 0.6f};
    // A darker one under a panel that the player only reads and taps away (items received).
    engine::Color deepBackdrop{0, 0, 0, 0.7f};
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
    engine::Color white = engine::Color::White();
    // A bar over the top of the screen (the ticker), and dark letters on a coloured plate.
    engine::Color bar{0.08f, 0.09f, 0.12f, 0.9f};
    engine::Color ink{0.08f, 0.09f, 0.12f, 1};
    // A message box inside another window.
    engine::Color notice{0.05f, 0.05f, 0.07f, 0.95f};
    // Toasts: a panel the screen shows through, its edge, its accents and second line.
    engine::Color toast{0.10f, 0.11f, 0.16f, 0.92f};
    engine::Color edge{1, 1, 1, 0.10f};
    engine::Color info{0.36f, 0.72f, 1.0f, 1};
    engine::Color gold{1.0f, 0.78f, 0.25f, 1};
    engine::Color goldCore{0.55f, 0.38f, 0.05f, 1};
    engine::Color soft{0.80f, 0.83f, 0.90f, 1};
    // The two currencies.
    engine::Color coin{0.98f, 0.78f, 0.25f, 1};
    engine::Color dot{0.35f, 0.85f, 0.95f, 1};
  };
  // The items received: their tiles, counts and the plates of their kinds.
  struct Items {
    engine::Color panel{0.12f, 0.13f, 0.17f, 1};
    engine::Color tile{0.2f, 0.22f, 0.3f, 1};
    engine::Color count{1, 0.9f, 0.55f, 1};
    engine::Color hint{0.8f, 0.82f, 0.9f, 1};
    engine::Color art{0.85f, 0.5f, 0.9f, 1};
    engine::Color layout{0.5f, 0.85f, 0.55f, 1};
    engine::Color bio{0.95f, 0.55f, 0.45f, 1};
  };
  // Over a level: the head-up display, the end's cut-out and the pause screens.
  struct Play {
    // The slots and tracks that stay dim white whatever the UI colour.
    engine::Color track{1, 1, 1, 0.25f};
    engine::Color slot{1, 1, 1, 0.2f};
    engine::Color hint{1, 1, 1, 0.6f};
    engine::Color second{1, 1, 1, 0.7f};
    engine::Color early{0.5f, 0.8f, 1, 1};
    engine::Color late{1, 0.6f, 0.5f, 1};
    engine::Color failed{1, 0.35f, 0.35f, 1};
    // The normal mode's stars and its all-perfect words; the challenge mode's dots and titles.
    engine::Color star{1.0f, 0.85f, 0.3f, 1.0f};
    engine::Color challengeDot{1.0f, 0.78f, 0.35f, 1.0f};
    engine::Color title{1, 1, 1, 0.8f};
    // A dark plate under a small label (the mods, the auto-play hint).
    engine::Color plate{0, 0, 0, 0.45f};
    // The illustration on the end's cut-out.
    engine::Color dimmed{0.7f, 0.7f, 0.7f, 1.0f};
    engine::Color cutout{0.03f, 0.035f, 0.06f, 1.0f};
    // The pause screens' overlay colour, the card's frame and band, its empty picture and the
    // challenge badge.
    engine::Color shade{0.02f, 0.025f, 0.05f, 1.0f};
    engine::Color cardFrame{0.96f, 0.96f, 0.98f, 1.0f};
    engine::Color cardBand{0.07f, 0.08f, 0.12f, 1.0f};
    engine::Color picture{0.18f, 0.2f, 0.28f, 1.0f};
    engine::Color badge{0.2f, 0.32f, 0.55f, 1.0f};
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
  Items items;
  Play play;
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
  constexpr FieldStyle Field() const { return Field(fonts.field); }
  constexpr FieldStyle Field(int size) const {
    return {colours.field, {size, colours.text, engine::TextAnchor::MiddleLeft}, colours.placeholder};
  }
};

}  // namespace qylvane::kit
