/*
 * Turns an index from the caller's source or the shared random generator into one of three fixed
 * translucent colours.
 */
#include "Reusable/Base/UIColor+Velmor.h"
#include "foundation/Random.h"

namespace colors {

std::int64_t randomNumber() {
    return static_cast<std::int64_t>(fnd::Random::shared().uniform(3));
}

gfx::Color randomColorAt(std::int64_t index) {
    switch (index) {
        case 1:
            return gfx::Color::rgba(252 / 255.0, 189 / 255.0, 0 / 255.0, 0.8);
        case 2:
            return gfx::Color::rgba(255 / 255.0, 137 / 255.0, 0 / 255.0, 0.8);
        // Index 0 lands here, as does every value other than 1 and 2.
        default:
            return gfx::Color::rgba(85 / 255.0, 197 / 255.0, 237 / 255.0, 0.8);
    }
}

gfx::Color randomColor(const std::function<std::int64_t()>& numberSource) {
    // An empty function tests false, so passing nullptr falls back to randomNumber().
    return randomColorAt(numberSource ? numberSource() : randomNumber());
}

}  // namespace colors
