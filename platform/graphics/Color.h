// Colours: RGBA components in 0..1, made from hex text ("FBBD00", "#fbbd00",
// "0xFBBD00", "FBBD0080", "fff") and named theme colours. Plain values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Result.h"

namespace gfx {

struct Color {
    double r = 0, g = 0, b = 0, a = 0;

    static Color rgba(double red, double green, double blue, double alpha = 1) {
        return {red, green, blue, alpha};
    }
    static Color white(double w, double a = 1) { return {w, w, w, a}; }
    // Parses 3, 6 or 8 hex digits (RGB, RRGGBB, RRGGBBAA) after an optional "#" or "0x".
    // `alpha` multiplies the alpha of the text. Bad text is an error value.
    [[nodiscard]] static fnd::Result<Color> tryFromHex(std::string_view hex, double alpha = 1);
    // As tryFromHex, but bad text gives clear (the colour-from-text facility
    // never fails the caller; the error is logged once).
    static Color fromHex(std::string_view hex, double alpha = 1);

    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color yellow() { return {1, 1, 0, 1}; }
    static Color orange() { return {1, 0.5, 0, 1}; }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // "RRGGBB" or, when not opaque, "RRGGBBAA" (upper case).
    std::string hexString() const;
    bool isClear() const { return a <= 0; }

    friend bool operator==(const Color&, const Color&) = default;
};

// Named colours of the app's theme ("accent" -> FBBD00), registered at start-up.
// Main thread for registration; lookups from any thread after start-up.
class ThemeColors {
public:
    static void registerColor(std::string name, Color color);
    static std::optional<Color> named(std::string_view name);
    static void resetForTesting();
};

}  // namespace gfx
