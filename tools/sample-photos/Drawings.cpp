/*
 * Paints one of three scene types straight onto a cairo context, back to front, so later shapes
 * cover earlier ones. The single public entry saves the context, picks a scene and restores it;
 * the scenes build on small helpers for colours, gradients, ellipses, trees, clouds and faces.
 * Positions are fractions of the width and height, while sizes of round things mostly follow the
 * shorter side, so they keep their shape at other aspect ratios. The helpers share the context's
 * current source and path: a colour must be set before each fill, and each fill or stroke empties
 * the path for the next shape.
 */
#include "Drawings.h"

#include <algorithm>
#include <cmath>

namespace samples {
namespace {

// Channels run 0..1, as cairo expects; hsv() stays in that range while s and v do.
struct Rgb {
    double r, g, b;
};

// Splits the hue circle into six sectors and blends between v and p inside each. For (0.3, 0.6,
// 0.5), i = 1 and f = 0.8, so p = 0.2, q = 0.26 and the result is {0.26, 0.5, 0.2}, a leaf green.
Rgb hsv(double h, double s, double v) {
    // Keeps only the fraction, so callers may add offsets to a hue freely: 1.35 becomes 0.35 and
    // -0.1 becomes 0.9.
    h = h - std::floor(h);
    const double i = std::floor(h * 6);
    const double f = h * 6 - i;
    const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

void set(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void verticalGradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this drops only ours. The gradient
    // remains the current source until the next colour is set.
    cairo_pattern_destroy(g);
}

// Only adds the outline to the path; the caller fills it. Radii must not be zero, since a zero
// scale puts the context into an error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Undoes the scaling but not the path, which cairo keeps outside the saved state.
    cairo_restore(cr);
}

// The three puffs are filled one by one, so the 0.85 alpha builds up where they overlap: two
// layers give about 0.98.
void cloud(cairo_t* cr, double x, double y, double size) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    ellipse(cr, x, y, size, size * 0.45);
    cairo_fill(cr);
    ellipse(cr, x - size * 0.45, y + size * 0.1, size * 0.55, size * 0.3);
    cairo_fill(cr);
    ellipse(cr, x + size * 0.2, y - size * 0.25, size * 0.5, size * 0.4);
    cairo_fill(cr);
}

// `base` is the y of the trunk's foot, and y grows downwards. The crown spans base - height to
// base - 0.3 * height and so hides the trunk's top, which ends at 0.45 * height.
void tree(cairo_t* cr, double x, double base, double height, Rgb leaves) {
    set(cr, Rgb{0.42, 0.27, 0.15});
    cairo_rectangle(cr, x - height * 0.05, base - height * 0.45, height * 0.1, height * 0.45);
    cairo_fill(cr);
    set(cr, leaves);
    ellipse(cr, x, base - height * 0.65, height * 0.3, height * 0.35);
    cairo_fill(cr);
    set(cr, Rgb{leaves.r * 0.8, leaves.g * 0.8, leaves.b * 0.8});
    ellipse(cr, x + height * 0.12, base - height * 0.55, height * 0.18, height * 0.2);
    cairo_fill(cr);
}

void landscape(cairo_t* cr, double w, double h, double hue) {
    const Rgb sky = hsv(hue, 0.45, 0.95);
    verticalGradient(cr, w, h, sky, Rgb{0.97, 0.97, 0.95});
    const double unit = std::min(w, h);
    // The sun with a soft glow.
    const double sx = w * 0.74, sy = h * 0.26, sr = unit * 0.09;
    cairo_pattern_t* glow = cairo_pattern_create_radial(sx, sy, sr, sx, sy, sr * 3);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.7, 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.7, 0);
    cairo_set_source(cr, glow);
    // Painting the whole surface is harmless to the rest of the sky: beyond the outer circle the
    // gradient continues its last stop, which has alpha 0.
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_set_source_rgb(cr, 1, 0.86, 0.45);
    cairo_arc(cr, sx, sy, sr, 0, 2 * M_PI);
    cairo_fill(cr);
    cloud(cr, w * 0.25, h * 0.2, unit * 0.1);
    cloud(cr, w * 0.55, h * 0.12, unit * 0.07);
    // Far hills, then the near meadow, each a little darker below.
    const Rgb far = hsv(hue + 0.45, 0.3, 0.7);
    set(cr, far);
    cairo_move_to(cr, 0, h * 0.62);
    cairo_curve_to(cr, w * 0.2, h * 0.45, w * 0.45, h * 0.5, w * 0.6, h * 0.58);
    cairo_curve_to(cr, w * 0.75, h * 0.5, w * 0.9, h * 0.48, w, h * 0.55);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The sine keeps the meadow's hue within 0.19..0.35, so it stays yellowish green to green
    // whatever the picture's hue.
    const Rgb meadow = hsv(0.27 + 0.08 * std::sin(hue * 6.28), 0.55, 0.7);
    cairo_pattern_t* grass = cairo_pattern_create_linear(0, h * 0.65, 0, h);
    cairo_pattern_add_color_stop_rgb(grass, 0, meadow.r, meadow.g, meadow.b);
    cairo_pattern_add_color_stop_rgb(grass, 1, meadow.r * 0.6, meadow.g * 0.6, meadow.b * 0.6);
    cairo_set_source(cr, grass);
    cairo_move_to(cr, 0, h * 0.75);
    cairo_curve_to(cr, w * 0.3, h * 0.62, w * 0.65, h * 0.8, w, h * 0.68);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(grass);
    tree(cr, w * 0.18, h * 0.76, unit * 0.42, hsv(0.3, 0.6, 0.5));
    tree(cr, w * 0.86, h * 0.72, unit * 0.3, hsv(0.25, 0.55, 0.55));
    // A path through the meadow.
    cairo_set_source_rgba(cr, 0.93, 0.86, 0.7, 0.9);
    // The path narrows from 0.2 * w at the bottom edge to 0.03 * w at the top, which gives the
    // depth.
    cairo_move_to(cr, w * 0.42, h);
    cairo_curve_to(cr, w * 0.5, h * 0.88, w * 0.56, h * 0.8, w * 0.6, h * 0.72);
    cairo_line_to(cr, w * 0.63, h * 0.72);
    cairo_curve_to(cr, w * 0.66, h * 0.82, w * 0.68, h * 0.9, w * 0.62, h);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A smiling face at (cx, cy) of radius r; `child` makes the head rounder and the eyes bigger.
void face(cairo_t* cr, double cx, double cy, double r, bool child, Rgb hair, bool longHair) {
    const Rgb skin{0.98, 0.84, 0.72};
    if (longHair) {
        // Behind the head: its crown and a lock falling on each side down to the shoulders.
        set(cr, hair);
        ellipse(cr, cx, cy - r * 0.15, r * 1.08, r * 1.02);
        cairo_fill(cr);
        for (double side : {-1.0, 1.0}) {
            // x is the lock's left edge. On the right it runs from cx + 0.6 * r to cx + 1.12 * r,
            // and the head drawn later covers the inner part.
            const double x = cx + side * r * 0.86 - r * 0.26;
            cairo_rectangle(cr, x, cy - r * 0.2, r * 0.52, r * 1.15);
            cairo_fill(cr);
            ellipse(cr, x + r * 0.26, cy + r * 0.95, r * 0.26, r * 0.2);
            cairo_fill(cr);
        }
    }
    set(cr, skin);
    ellipse(cr, cx, cy, r * (child ? 1.0 : 0.86), r);
    cairo_fill(cr);
    // Ears.
    ellipse(cr, cx - r * (child ? 0.98 : 0.85), cy + r * 0.05, r * 0.16, r * 0.22);
    cairo_fill(cr);
    ellipse(cr, cx + r * (child ? 0.98 : 0.85), cy + r * 0.05, r * 0.16, r * 0.22);
    cairo_fill(cr);
    // Hair over the forehead.
    set(cr, hair);
    cairo_move_to(cr, cx - r * 0.95, cy - r * 0.05);
    // With both control points at -1.42 * r the curve peaks at about cy - 1.08 * r, just above the
    // skull, so no skin shows over the hair.
    cairo_curve_to(cr, cx - r * 1.0, cy - r * 1.42, cx + r * 1.0, cy - r * 1.42, cx + r * 0.95,
                   cy - r * 0.05);
    cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.55, cx - r * 0.2, cy - r * 0.45, cx - r * 0.95,
                   cy - r * 0.05);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Eyes with a glint.
    const double eye = r * (child ? 0.13 : 0.1);
    for (double side : {-1.0, 1.0}) {
        cairo_set_source_rgb(cr, 0.2, 0.14, 0.12);
        cairo_arc(cr, cx + side * r * 0.36, cy + r * 0.05, eye, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // The glint shifts up and right in both eyes, without `side`, as if from one light.
        cairo_arc(cr, cx + side * r * 0.36 + eye * 0.35, cy + r * 0.05 - eye * 0.35, eye * 0.35, 0, 2 * M_PI);
        cairo_fill(cr);
        // Rosy cheeks.
        cairo_set_source_rgba(cr, 0.95, 0.45, 0.45, 0.35);
        ellipse(cr, cx + side * r * 0.55, cy + r * 0.38, r * 0.16, r * 0.1);
        cairo_fill(cr);
    }
    // The smile.
    cairo_set_source_rgb(cr, 0.75, 0.3, 0.3);
    cairo_set_line_width(cr, r * 0.07);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Angles grow clockwise on screen because y points down, so this range passes through the
    // lowest point and the mouth curves up at its ends.
    cairo_arc(cr, cx, cy + r * 0.3, r * 0.28, 0.15 * M_PI, 0.85 * M_PI);
    cairo_stroke(cr);
}

void portrait(cairo_t* cr, double w, double h, double hue, bool child) {
    // A soft backdrop: a room's wall with a window's light.
    verticalGradient(cr, w, h, hsv(hue, 0.25, 0.98), hsv(hue + 0.05, 0.4, 0.8));
    cairo_pattern_t* light =
        cairo_pattern_create_radial(w * 0.3, h * 0.25, 0, w * 0.3, h * 0.25, std::max(w, h) * 0.6);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(light, 1, 1, 1, 1, 0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    const double unit = std::min(w, h);
    // For a 750 x 1000 adult r = 150 and cy = 430: the hair starts near y = 254 and the chin is at
    // 580, well inside the centred square's 125..875.
    const double cx = w / 2, cy = h * 0.43, r = unit * (child ? 0.22 : 0.2);
    // Shoulders in a shirt of the picture's accent colour.
    set(cr, hsv(hue + 0.5, 0.55, 0.75));
    cairo_move_to(cr, cx - r * 2.1, h);
    cairo_curve_to(cr, cx - r * 2.0, cy + r * 1.4, cx - r * 0.9, cy + r * 1.15, cx, cy + r * 1.15);
    cairo_curve_to(cr, cx + r * 0.9, cy + r * 1.15, cx + r * 2.0, cy + r * 1.4, cx + r * 2.1, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    const Rgb skin{0.98, 0.84, 0.72};
    set(cr, skin);
    // The neck overlaps the shirt slightly, and the face drawn last hides its upper end. Its
    // colour must match the skin in face().
    cairo_rectangle(cr, cx - r * 0.28, cy + r * 0.7, r * 0.56, r * 0.5);
    cairo_fill(cr);
    const Rgb hair = child ? Rgb{0.35, 0.22, 0.12} : Rgb{0.18, 0.12, 0.1};
    face(cr, cx, cy, r, child, hair, !child);
}

void toys(cairo_t* cr, double w, double h, double hue) {
    // Balloons over a play mat.
    verticalGradient(cr, w, h, hsv(hue, 0.2, 1.0), hsv(hue, 0.3, 0.9));
    set(cr, hsv(hue + 0.5, 0.35, 0.85));
    cairo_rectangle(cr, 0, h * 0.72, w, h * 0.28);
    cairo_fill(cr);
    const double unit = std::min(w, h);
    const double xs[] = {0.3, 0.5, 0.7};
    const double ys[] = {0.34, 0.24, 0.38};
    for (int i = 0; i < 3; ++i) {
        const double x = w * xs[i], y = h * ys[i], r = unit * 0.11;
        cairo_set_source_rgba(cr, 0.4, 0.4, 0.4, 0.8);
        cairo_set_line_width(cr, unit * 0.006);
        // Each string is drawn before its balloon, from the balloon's lower tip to just below the
        // mat's edge at 0.72 * h.
        cairo_move_to(cr, x, y + r * 1.2);
        cairo_curve_to(cr, x - r * 0.3, y + r * 2.2, x + r * 0.3, h * 0.62, x, h * 0.74);
        cairo_stroke(cr);
        set(cr, hsv(hue + 0.2 * i + 0.1, 0.7, 0.95));
        ellipse(cr, x, y, r, r * 1.2);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        ellipse(cr, x - r * 0.35, y - r * 0.45, r * 0.2, r * 0.3);
        cairo_fill(cr);
    }
    // A toy block on the mat.
    set(cr, hsv(hue + 0.15, 0.6, 0.9));
    cairo_rectangle(cr, w * 0.14, h * 0.66, unit * 0.16, unit * 0.16);
    cairo_fill(cr);
    set(cr, hsv(hue + 0.65, 0.6, 0.85));
    cairo_rectangle(cr, w * 0.74, h * 0.7, unit * 0.13, unit * 0.13);
    cairo_fill(cr);
}

}  // namespace

// Save and restore give the caller back its source, line width and cap, which the scenes change. A
// subject without a case here would paint nothing.
void drawPicture(cairo_t* cr, double w, double h, Subject subject, double hue) {
    cairo_save(cr);
    switch (subject) {
        case Subject::Landscape:
            landscape(cr, w, h, hue);
            break;
        case Subject::Adult:
            portrait(cr, w, h, hue, false);
            break;
        case Subject::Child:
            portrait(cr, w, h, hue, true);
            break;
        case Subject::Toys:
            toys(cr, w, h, hue);
            break;
    }
    cairo_restore(cr);
}

}  // namespace samples
