// Drawing of the shape layers a view's layer carries (ui::ShapeLayer). Used by
// the renderer only. Main thread only.
#pragma once

#include <cairo.h>

#include "ui/Layer.h"

namespace render::detail {

// Fills, then strokes, each shape in order, in the current user space (the view's bounds).
void drawShapeLayers(cairo_t* cr, const ui::Layer& layer);

}  // namespace render::detail
