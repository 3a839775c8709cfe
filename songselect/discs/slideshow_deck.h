// The order of a disc button's background slideshow: a deck of entries drawn at random without
// repeats until every one was shown, then reshuffled from the shown ones, keeping out the one shown
// last, so that no picture follows itself. Also the slow zoom of a picture over its own six seconds,
// and the layers' fade at a point of the cycle.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace qylvane {

class SlideshowDeck {
 public:
  static constexpr float kStayTime = 6;
  static constexpr float kTransTime = 1;

  // A uniform pick in [0, count).
  using Pick = std::function<int(int count)>;

  explicit SlideshowDeck(size_t count);

  // The next entry; none for an empty deck.
  std::optional<size_t> Draw(const Pick& pick);

  struct Zoom {
    float uvScale = 1;
    float uvMove = 0;
    float aaSize = 0;
  };
  // At a picture's own time q (0 to 6), on a layer `layerWidth` wide in world units (its width times its
  // world scale). A layer without width gets no edge softening.
  static Zoom ZoomAt(float q, float layerWidth);

 private:
  std::vector<size_t> pending_;
  std::vector<size_t> shown_;
};

}  // namespace qylvane
