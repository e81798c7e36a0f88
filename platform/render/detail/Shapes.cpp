/*
 * Replays a gfx::Path into a cairo context and paints a layer's shapes with it. For each shape
 * tracePath lays down the outline once, and drawShapeLayers fills and then strokes that same path.
 * tracePath only builds the path and leaves it on the context, so its caller has to paint or clear
 * it.
 */
#include "render/detail/Shapes.h"

#include "render/Renderer.h"

namespace render {

void tracePath(cairo_t* cr, const gfx::Path& path) {
    using Kind = gfx::Path::Kind;
    cairo_new_path(cr);
    for (const auto& e : path.elements()) {
        // p[0] is the element's end point, or an arc's centre; a curve's controls follow from p[1]
        // on, whereas cairo wants the controls first.
        const auto& p = e.points;
        switch (e.kind) {
            case Kind::Move:
                cairo_move_to(cr, p[0].x, p[0].y);
                break;
            case Kind::Line:
                cairo_line_to(cr, p[0].x, p[0].y);
                break;
            case Kind::QuadCurve: {
                // A quadratic curve is the cubic whose controls lie two thirds of the way to its control.
                double x0 = p[1].x, y0 = p[1].y;
                // With no current point the curve starts at its own control. From (0,0) with
                // control (3,3) to (6,0), the cubic's controls become (2,2) and (4,2).
                if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
                cairo_curve_to(cr, x0 + 2.0 / 3 * (p[1].x - x0), y0 + 2.0 / 3 * (p[1].y - y0),
                               p[0].x + 2.0 / 3 * (p[1].x - p[0].x), p[0].y + 2.0 / 3 * (p[1].y - p[0].y),
                               p[0].x, p[0].y);
                break;
            }
            case Kind::Curve:
                cairo_curve_to(cr, p[1].x, p[1].y, p[2].x, p[2].y, p[0].x, p[0].y);
                break;
            case Kind::Arc:
                // Skipped before cairo sees it, since cairo_arc would still draw a line to the
                // centre.
                if (e.radius <= 0) break;
                // y grows downwards, so growing angles turn clockwise on the screen.
                if (e.clockwise) {
                    // cairo joins the current point to the arc's start with a line, and raises an
                    // end angle below the start by full turns: 0 to -π/2 sweeps three quarters of
                    // the circle.
                    cairo_arc(cr, p[0].x, p[0].y, e.radius, e.startAngle, e.endAngle);
                } else {
                    cairo_arc_negative(cr, p[0].x, p[0].y, e.radius, e.startAngle, e.endAngle);
                }
                break;
            case Kind::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

namespace detail {
namespace {

cairo_line_cap_t cairoCap(gfx::LineCap cap) {
    switch (cap) {
        case gfx::LineCap::Round:
            return CAIRO_LINE_CAP_ROUND;
        case gfx::LineCap::Square:
            return CAIRO_LINE_CAP_SQUARE;
        case gfx::LineCap::Butt:
            break;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t cairoJoin(gfx::LineJoin join) {
    switch (join) {
        case gfx::LineJoin::Round:
            return CAIRO_LINE_JOIN_ROUND;
        case gfx::LineJoin::Bevel:
            return CAIRO_LINE_JOIN_BEVEL;
        case gfx::LineJoin::Miter:
            break;
    }
    return CAIRO_LINE_JOIN_MITER;
}

}  // namespace

void drawShapeLayers(cairo_t* cr, const ui::Layer& layer) {
    for (const auto& shape : layer.shapeLayers) {
        if (shape.path.isEmpty()) continue;
        cairo_save(cr);
        tracePath(cr, shape.path);
        if (shape.fillColor && shape.fillColor->a > 0) {
            setSourceColor(cr, *shape.fillColor);
            cairo_fill_preserve(cr);
        }
        if (shape.strokeColor && shape.strokeColor->a > 0 && shape.lineWidth > 0) {
            setSourceColor(cr, *shape.strokeColor);
            cairo_set_line_width(cr, shape.lineWidth);
            cairo_set_line_cap(cr, cairoCap(shape.lineCap));
            cairo_set_line_join(cr, cairoJoin(shape.lineJoin));
            cairo_stroke_preserve(cr);
        }
        // cairo_save and cairo_restore leave the path alone, so it is dropped here by hand.
        cairo_new_path(cr);
        cairo_restore(cr);
    }
}

}  // namespace detail
}  // namespace render
