// A control that turns by rows, as a picker's wheels do: the desktop window's mouse wheel turns
// the column under the pointer instead of scrolling what lies around it. Main thread only.
#pragma once

#include "graphics/Geometry.h"

namespace ui {

class RowWheel {
public:
    virtual ~RowWheel() = default;
    // Turns the column under `point` (in the view's bounds) by `rows`, later rows for positive
    // ones, as the member's spin: it settles within its limits and tells its listeners as a spin
    // does. False when no column lies there.
    virtual bool turnRows(gfx::Point point, int rows) = 0;
};

}  // namespace ui
