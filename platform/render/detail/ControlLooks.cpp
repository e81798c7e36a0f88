/*
 * Draws sliders, text field clear buttons and visual effect views with Cairo, in each view's own
 * coordinates. The registration function at the end adds one painter per class to the table it is
 * given, and the renderer reaches them through that table. The slider and the clear button are
 * built from plain shapes or a thumb image, while the effect view reads back pixels already on the
 * target, blurs them and lays a tint on top. It therefore depends on whatever lies behind it
 * having been painted first.
 */
#include "render/detail/ControlLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "render/Renderer.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/VisualEffectView.h"

namespace render::detail {
namespace {

using gfx::Color;
using gfx::Rect;

void paintSlider(cairo_t* cr, const ui::Slider& slider) {
    const Rect b = slider.bounds();
    const double range = slider.maximumValue() - slider.minimumValue();
    // An empty or reversed range gives 0, which avoids dividing by zero and puts the thumb at the
    // left end.
    const double fraction = range > 0 ? (slider.value() - slider.minimumValue()) / range : 0;
    const auto thumb =
        slider.thumbImage(slider.isHighlighted() ? ui::ControlState::Highlighted : ui::ControlState::Normal);
    const double thumbWidth = thumb ? thumb->size().width : 28;
    const double thumbHeight = thumb ? thumb->size().height : 28;
    // The track is inset by half a thumb at each end so the thumb stays inside the bounds. With
    // bounds 128 wide from 0, a 28 point thumb and a value of 2.5 in 0 to 10, left is 14, width is
    // 100 and x is 14 + 25 = 39.
    const double left = b.origin.x + thumbWidth / 2;
    const double width = std::max(0.0, b.size.width - thumbWidth);
    const double x = left + width * std::clamp(fraction, 0.0, 1.0);
    const double midY = b.origin.y + b.size.height / 2;
    setSourceColor(cr, slider.maximumTrackTintColor.value_or(Color::rgba(0.72, 0.72, 0.74, 1)));
    roundedRectPath(cr, {left, midY - 1, width, 2}, 1);
    cairo_fill(cr);
    // The filled part goes over the full track, from its left end to the thumb's centre.
    setSourceColor(cr, slider.minimumTrackTintColor.value_or(slider.tintColor()));
    roundedRectPath(cr, {left, midY - 1, x - left, 2}, 1);
    cairo_fill(cr);
    const Rect knob{x - thumbWidth / 2, midY - thumbHeight / 2, thumbWidth, thumbHeight};
    if (thumb) {
        drawImage(cr, thumb, knob);
        return;
    }
    // A faint disc one point lower is drawn first, so that its edge shows below the knob as a
    // shadow.
    setSourceColor(cr, Color::rgba(0, 0, 0, 0.15));
    cairo_arc(cr, x, midY + 1, thumbWidth / 2, 0, 2 * M_PI);
    cairo_fill(cr);
    setSourceColor(cr, slider.thumbTintColor.value_or(Color::white(1)));
    cairo_arc(cr, x, midY, thumbWidth / 2, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The phone's clear button: a grey disc with a white cross, centred in the button.
void paintClearButton(cairo_t* cr, const ui::TextFieldClearButton& button) {
    const Rect b = button.bounds();
    // The disc shrinks to fit when the button is smaller than the standard diameter.
    const double r = std::min({ui::TextFieldClearButton::kDiameter, b.size.width, b.size.height}) / 2;
    const double cx = b.origin.x + b.size.width / 2, cy = b.origin.y + b.size.height / 2;
    setSourceColor(
        cr, button.isHighlighted() ? Color::rgba(0.56, 0.56, 0.58, 1) : Color::rgba(0.7, 0.7, 0.72, 1));
    // Without this, a current point left in the context would be joined to the start of the arc by
    // a line.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // The cross scales with the disc: each stroke reaches 0.42 of the radius from the centre along
    // both axes, and the line is never thinner than one unit.
    const double arm = r * 0.42;
    setSourceColor(cr, Color::white(1));
    cairo_set_line_width(cr, std::max(1.0, r * 0.2));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - arm, cy - arm);
    cairo_line_to(cr, cx + arm, cy + arm);
    cairo_move_to(cr, cx + arm, cy - arm);
    cairo_line_to(cr, cx - arm, cy + arm);
    cairo_stroke(cr);
}

// Three box blurs in each direction come close to a Gaussian of the given radius.
void boxBlur(std::vector<std::uint32_t>& px, int w, int h, int radius) {
    if (radius < 1 || w <= 0 || h <= 0) return;
    std::vector<std::uint32_t> tmp(px.size());
    // Blurs each row or column on its own with a sliding window, so the cost per pixel does not
    // grow with the radius. The four bytes of a pixel are averaged separately and alike, so their
    // order doesn't matter and premultiplied colours stay no greater than their alpha.
    auto pass = [&](const std::vector<std::uint32_t>& in, std::vector<std::uint32_t>& out, bool horizontal) {
        const int lines = horizontal ? h : w;
        const int length = horizontal ? w : h;
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int i) -> std::uint32_t {
                // Positions past either end repeat the edge pixel, so the window always holds 2 *
                // radius + 1 samples and the borders don't darken.
                i = std::clamp(i, 0, length - 1);
                return horizontal ? in[static_cast<std::size_t>(line * w + i)]
                                  : in[static_cast<std::size_t>(i * w + line)];
            };
            std::int64_t sum[4] = {0, 0, 0, 0};
            for (int i = -radius; i <= radius; ++i)
                for (int c = 0; c < 4; ++c) sum[c] += (at(i) >> (c * 8)) & 0xFF;
            const int span = 2 * radius + 1;
            for (int i = 0; i < length; ++i) {
                std::uint32_t value = 0;
                for (int c = 0; c < 4; ++c) value |= static_cast<std::uint32_t>(sum[c] / span) << (c * 8);
                (horizontal ? out[static_cast<std::size_t>(line * w + i)]
                            : out[static_cast<std::size_t>(i * w + line)]) = value;
                // Moves the window one pixel on. With radius 1 and channel values 0, 0, 90, 30,
                // the sum at index 1 is 90 and the output 30; adding 30 and dropping 0 makes the
                // next sum 120 and output 40.
                const auto add = at(i + radius + 1), drop = at(i - radius);
                for (int c = 0; c < 4; ++c)
                    sum[c] += static_cast<std::int64_t>((add >> (c * 8)) & 0xFF) - ((drop >> (c * 8)) & 0xFF);
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        // The vertical pass writes back into px, so each round ends with the result in the
        // caller's buffer and tmp is only scratch.
        pass(px, tmp, true);
        pass(tmp, px, false);
    }
}

void paintVisualEffect(cairo_t* cr, const ui::VisualEffectView& view) {
    const auto& effect = view.effect();
    // A view without an effect draws nothing, not even a tint.
    if (!effect) return;
    const Rect b = view.bounds();
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        // Cairo must finish pending drawing before its pixels are read directly.
        cairo_surface_flush(target);
        double x0 = b.origin.x, y0 = b.origin.y, x1 = b.origin.x + b.size.width,
               y1 = b.origin.y + b.size.height;
        cairo_user_to_device(cr, &x0, &y0);
        cairo_user_to_device(cr, &x1, &y1);
        const int sw = cairo_image_surface_get_width(target), sh = cairo_image_surface_get_height(target);
        // Rounds outwards to whole pixels, then clamps to the surface so the copies below stay
        // inside its memory. An edge at 10.4 becomes 10 on the left side and 11 on the right.
        const int left = std::clamp(static_cast<int>(std::floor(std::min(x0, x1))), 0, sw);
        const int top = std::clamp(static_cast<int>(std::floor(std::min(y0, y1))), 0, sh);
        const int right = std::clamp(static_cast<int>(std::ceil(std::max(x0, x1))), 0, sw);
        const int bottom = std::clamp(static_cast<int>(std::ceil(std::max(y0, y1))), 0, sh);
        const int w = right - left, h = bottom - top;
        // The blur treats a pixel as one 32-bit word with four 8-bit channels, which this format
        // guarantees. Other formats and other kinds of surface get the tint alone.
        if (w > 0 && h > 0 && cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32) {
            const int stride = cairo_image_surface_get_stride(target);
            unsigned char* data = cairo_image_surface_get_data(target);
            std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                std::copy_n(reinterpret_cast<std::uint32_t*>(data + (top + y) * stride) + left, w,
                            px.begin() + static_cast<std::ptrdiff_t>(y) * w);
            const double scale = w / std::max(1.0, b.size.width);
            // Converts the effect's radius from points to pixels and halves it, as three box
            // passes spread wider than one. A 100 point view covering 200 pixels has scale 2, so a
            // radius of 20 gives a box radius of 20.
            boxBlur(px, w, h, std::max(1, static_cast<int>(effect->radius() * scale / 2)));
            for (int y = 0; y < h; ++y)
                std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                            reinterpret_cast<std::uint32_t*>(data + (top + y) * stride) + left);
            // Tells Cairo the pixels changed behind its back, so it drops anything cached for that
            // area before the tint is drawn.
            cairo_surface_mark_dirty_rectangle(target, left, top, w, h);
        }
    }
    setSourceColor(cr, effect->tint());
    cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
    cairo_fill(cr);
}

}  // namespace

void addControlLooks(Painters& painters) {
    painters.add<ui::Slider>(paintSlider);
    painters.add<ui::TextFieldClearButton>(paintClearButton);
    painters.add<ui::VisualEffectView>(paintVisualEffect);
}

}  // namespace render::detail
