// How a record's photos stand in its row: one large photo, a 2 × 2 grid for four, rows of three
// otherwise; and each photo's size. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <vector>

#include "graphics/Geometry.h"

namespace timeline {

// The photo indexes of each row, for `count` photos (none for 0).
[[nodiscard]] std::vector<std::vector<std::size_t>> photoRows(std::size_t count);

// A photo's preferred size: one photo 150 wide and half of min(size300Height, 600) high; two or
// more a square of side (screenWidth − 82) / 3.
[[nodiscard]] gfx::Size photoSize(std::size_t count, double size300Height, double screenWidth);

}  // namespace timeline
