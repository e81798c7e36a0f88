// Reading pixels of rendered surfaces in points, for the renderer's tests.
#pragma once

#include <cstdint>
#include <functional>

#include <cairo.h>

#include "graphics/Geometry.h"

namespace probe {

struct Rgba {
    int r, g, b, a;
};

// Un-premultiplied only where alpha is 255; the tests read opaque surfaces.
inline Rgba pixelAt(cairo_surface_t* s, double xPoints, double yPoints, double scale = 2.0) {
    const int x = static_cast<int>(xPoints * scale), y = static_cast<int>(yPoints * scale);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const auto px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    return {static_cast<int>((px >> 16) & 0xff), static_cast<int>((px >> 8) & 0xff),
            static_cast<int>(px & 0xff), static_cast<int>(px >> 24)};
}

// Counts the device pixels in a rect (points) that `match`.
inline int countIn(cairo_surface_t* s, const gfx::Rect& r, const std::function<bool(Rgba)>& match,
                   double scale = 2.0) {
    int n = 0;
    for (int y = static_cast<int>(r.origin.y * scale); y < static_cast<int>(r.maxY() * scale); ++y)
        for (int x = static_cast<int>(r.origin.x * scale); x < static_cast<int>(r.maxX() * scale); ++x)
            if (match(pixelAt(s, x / scale, y / scale, scale))) ++n;
    return n;
}

// Counts pixels in a rect (points) darker than `threshold` (the sum of red, green and blue).
inline int inkIn(cairo_surface_t* s, const gfx::Rect& r, double scale = 2.0, int threshold = 600) {
    return countIn(
        s, r, [threshold](Rgba p) { return p.r + p.g + p.b < threshold; }, scale);
}

}  // namespace probe
