// The looks the platform's own overlays have on a still picture: the heads-up
// indicator, the spinner, the on-screen keyboard over a window and the lines of
// an alert's card. Used by the renderer only. Main thread only.
#pragma once

#include <cairo.h>

#include "graphics/Color.h"
#include "graphics/Geometry.h"

namespace ui {
class View;
class Window;
class AlertController;
class TableViewCell;
}  // namespace ui

namespace render {
class Painters;
}

namespace render::detail {

// Registers the content painters of the indicator views (Hud, ActivityIndicator),
// the page control and the web view.
void addStandardLooks(Painters& painters);
// Twelve fading spokes around `centre`, the platform's spinner.
void drawSpinner(cairo_t* cr, gfx::Point centre, double radius, const gfx::Color& color);
// The keyboard at its frame when it shows for `window` (its custom input view and
// accessory bar when the responder brings them, else a grid of keys).
void drawKeyboardOver(cairo_t* cr, const ui::Window& window);
// The hairlines between an alert's text and its buttons and between the buttons.
void drawAlertLines(cairo_t* cr, const ui::View& root);
// What a table draws over a row: its separator and its accessory mark (chevron,
// checkmark), in the cell's coordinates.
void drawCellDecorations(cairo_t* cr, const ui::TableViewCell& cell);

}  // namespace render::detail
