// The colours of the windows drawn in code (popups, the account window), so that every window reads
// as one family.
#pragma once

#include "engine/core/math.h"

namespace qylvane::palette {

inline constexpr engine::Color kBackdrop{0, 0, 0, 0.6f};
inline constexpr engine::Color kPanel{0.13f, 0.14f, 0.18f, 1};
inline constexpr engine::Color kField{0.07f, 0.08f, 0.1f, 1};
inline constexpr engine::Color kAccent{0.25f, 0.6f, 0.95f, 1};
inline constexpr engine::Color kQuiet{0.3f, 0.32f, 0.38f, 1};
inline constexpr engine::Color kDisabled{0.22f, 0.24f, 0.3f, 1};
inline constexpr engine::Color kText{0.95f, 0.96f, 1, 1};
inline constexpr engine::Color kDim{0.6f, 0.63f, 0.7f, 1};
// The two currencies' icons.
inline constexpr engine::Color kCoin{0.98f, 0.78f, 0.25f, 1};
inline constexpr engine::Color kDot{0.35f, 0.85f, 0.95f, 1};

}  // namespace qylvane::palette
