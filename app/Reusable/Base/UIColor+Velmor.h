// The heart's colours: one of three fixed colours at alpha 0.8, picked by a
// replaceable random index. Main thread.
#pragma once

#include <cstdint>
#include <functional>

#include "graphics/Color.h"

namespace colors {

// A uniformly random integer from 0 to 2.
std::int64_t randomNumber();
// The colour at index randomNumber() (or the given source, which must answer below 3).
gfx::Color randomColor(const std::function<std::int64_t()>& numberSource = randomNumber);
// The three colours in index order.
gfx::Color randomColorAt(std::int64_t index);

}  // namespace colors
