// The phone screen: size in points and scale (a setting; 375 x 667 at 2x by default).
#pragma once

#include "graphics/Geometry.h"

namespace ui {

struct Screen {
    gfx::Rect bounds{0, 0, 375, 667};
    double scale = 2;
    static Screen& main() {
        static Screen s;
        return s;
    }
};

}  // namespace ui
