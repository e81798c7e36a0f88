// A value an animation moves a property to, as animations record it, and the values
// between two of them that an animation shows while it runs.
#pragma once

#include <string>
#include <variant>

#include "graphics/Color.h"
#include "graphics/Geometry.h"

namespace ui {

struct AnimatedValue {
    std::variant<double, gfx::Point, gfx::Size, gfx::Rect, gfx::Color, gfx::AffineTransform, bool> value;

    AnimatedValue(double v) : value(v) {}                // NOLINT(google-explicit-constructor)
    AnimatedValue(gfx::Point v) : value(v) {}            // NOLINT
    AnimatedValue(gfx::Size v) : value(v) {}             // NOLINT
    AnimatedValue(gfx::Rect v) : value(v) {}             // NOLINT
    AnimatedValue(gfx::Color v) : value(v) {}            // NOLINT
    AnimatedValue(gfx::AffineTransform v) : value(v) {}  // NOLINT
    AnimatedValue(bool v) : value(v) {}                  // NOLINT

    template <typename T>
    const T* as() const {
        return std::get_if<T>(&value);
    }
    friend bool operator==(const AnimatedValue&, const AnimatedValue&) = default;
};

// The value `fraction` of the way from `from` to `to` (a fraction beyond 0..1, from a spring,
// extrapolates). Numbers, points, sizes and rects move by component; colours by component
// (towards a clear end only the alpha moves, so a fade from clear does not pass through
// black); transforms by their translation, rotation, scale and shear, so a turn stays a turn.
// Values of different kinds, and flags, jump to `to` at the end.
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double fraction);

}  // namespace ui
