// A controller's entry on the tab bar: title, images, badge text.
#pragma once

#include <optional>
#include <string>

#include "graphics/Image.h"

namespace ui {

struct TabBarItem {
    std::string title;
    gfx::ImagePtr image;
    gfx::ImagePtr selectedImage;
    std::optional<std::string> badgeValue;  // none: no badge
    std::int64_t tag = 0;
};

}  // namespace ui
