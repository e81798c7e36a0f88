// Appearance proxies: defaults for bars and buttons set once at start-up.
// Bars copy them when they are created; bar button items read their tint live
// (an item without its own tint follows the proxy). Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "graphics/Color.h"
#include "graphics/Font.h"
#include "graphics/Image.h"

namespace ui {

struct TextAttributesForBar {
    std::optional<gfx::Font> font;
    std::optional<gfx::Color> color;
    friend bool operator==(const TextAttributesForBar&, const TextAttributesForBar&) = default;
};

struct NavigationBarAppearance {
    std::optional<gfx::Color> tintColor;
    std::optional<gfx::Color> barTintColor;
    std::optional<bool> translucent;
    TextAttributesForBar titleTextAttributes;
    gfx::ImagePtr backgroundImage;
    gfx::ImagePtr shadowImage;
    gfx::ImagePtr backIndicatorImage;
    gfx::ImagePtr backIndicatorTransitionMaskImage;
};

struct TabBarAppearance {
    std::optional<gfx::Color> tintColor;
    std::optional<gfx::Color> barTintColor;
    std::optional<bool> translucent;
    gfx::ImagePtr backgroundImage;
    gfx::ImagePtr shadowImage;
};

struct TabBarItemAppearance {
    TextAttributesForBar normalTitle;
    TextAttributesForBar selectedTitle;
};

struct BarButtonItemAppearance {
    std::optional<gfx::Color> tintColor;
    TextAttributesForBar titleTextAttributes;
    // The back button's title moved by this much (right and down positive), default bar metrics.
    gfx::Size backButtonTitlePositionAdjustment{0, 0};
};

struct ButtonAppearance {
    bool exclusiveTouch = false;
};

class Appearance {
public:
    static Appearance& shared();
    NavigationBarAppearance navigationBar;
    TabBarAppearance tabBar;
    TabBarItemAppearance tabBarItem;
    BarButtonItemAppearance barButtonItem;
    ButtonAppearance button;
    void resetForTesting() { *this = Appearance(); }
};

}  // namespace ui
