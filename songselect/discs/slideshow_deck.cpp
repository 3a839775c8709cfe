/*
 * Deals out slideshow entries from two piles, pending and shown, swapping them when the first runs
 * out, and works out a picture's zoom from its time.
 */
#include "songselect/discs/slideshow_deck.h"

#include <algorithm>
#include <cmath>

namespace qylvane {

SlideshowDeck::SlideshowDeck(size_t count) {
  pending_.reserve(count);
  for (size_t i = 0; i < count; ++i) pending_.push_back(i);
}

std::optional<size_t> SlideshowDeck::Draw(const Pick& pick) {
  if (pending_.empty() && shown_.empty()) return std::nullopt;
  size_t among = pending_.size();
  if (pending_.empty()) {
    std::swap(pending_, shown_);
    // The refilled deck ends with the entry drawn last; a deck of one has nothing else to offer.
    among = pending_.size() > 1 ? pending_.size() - 1 : pending_.size();
  }
  // An out-of-range pick is clamped. After drawing 0, 2, 1 the refilled deck offers only 0 and 2.
  const int picked = pick ? pick(static_cast<int>(among)) : 0;
  const size_t k = std::min(static_cast<size_t>(std::max(picked, 0)), among - 1);
  const size_t chosen = pending_[k];
  pending_[k] = pending_.back();
  pending_.pop_back();
  shown_.push_back(chosen);
  return chosen;
}

SlideshowDeck::Zoom SlideshowDeck::ZoomAt(float q, float layerWidth) {
  Zoom zoom;
  // Shows the middle 1 / 1.2 = 0.83 of the picture at q = 0 and all of it at 6.
  zoom.uvScale = 1.0f / (1.2f - 0.2f * q / kStayTime);
  zoom.uvMove = (1.0f - zoom.uvScale) * 0.5f;
  zoom.aaSize = layerWidth > 0 && std::isfinite(layerWidth) ? 0.5f - 1.0f / layerWidth : 0.0f;
  return zoom;
}

}  // namespace qylvane
