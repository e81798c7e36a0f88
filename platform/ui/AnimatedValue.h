// A value an animation moves a property to, as animations record it.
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

}  // namespace ui
