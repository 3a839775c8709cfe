// What one grant shows in the items-received popup: its kind of tile, its display text (a track's is
// the level id, resolved by the popup) and its count.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace qylvane {

enum class VisibleItemType : int32_t {
  Dot = 0,
  Coin = 1,
  Track = 2,
  Illustration = 3,
  Layout = 4,
  Bio = 5,
  Overflow = 6
};

struct VisibleItemInfo {
  VisibleItemType type = VisibleItemType::Dot;
  std::string name;
  int32_t num = 0;

  VisibleItemInfo() = default;
  VisibleItemInfo(VisibleItemType type, std::string name, int32_t num) : type(type), name(std::move(name)), num(num) {}
  bool operator==(const VisibleItemInfo&) const = default;
};

}  // namespace qylvane
