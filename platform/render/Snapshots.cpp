/*
 * Renders a view into an offscreen Cairo surface, then converts its pixels one by one into a
 * graphics image. Installing hands this conversion to the ui module as its snapshot renderer, so
 * ui code can get snapshots without touching Cairo. A failed render or a failed image creation
 * both come back as null.
 */
#include "render/Snapshots.h"

#include <vector>

#include <cairo.h>

#include "render/Renderer.h"
#include "ui/Screen.h"
#include "ui/Snapshot.h"
#include "ui/View.h"

namespace render {

gfx::ImagePtr snapshot(const ui::View& view) {
    RenderOptions options;
    options.scale = ui::Screen::main().scale;
    // With no background, pixels the view leaves unpainted stay transparent in the image.
    options.background = std::nullopt;
    auto surface = renderToSurface(view, options);
    if (!surface.ok()) return nullptr;
    cairo_surface_t* s = surface->get();
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    // Rows are stepped by the stride because Cairo may pad them beyond w * 4 bytes.
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Cairo keeps premultiplied native-endian ARGB; images hold straight RGBA.
            const std::uint32_t p = row[x];
            const std::uint8_t a = p >> 24;
            // Divides the alpha back out: red 64 at alpha 128 gives 64 * 255 / 128 = 127. Zero
            // alpha returns 0, which avoids a division by zero.
            auto straight = [a](std::uint32_t c) -> std::uint8_t {
                return a == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, c * 255 / a));
            };
            auto* out = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            out[0] = straight((p >> 16) & 0xff);
            out[1] = straight((p >> 8) & 0xff);
            out[2] = straight(p & 0xff);
            out[3] = a;
        }
    }
    auto image = gfx::Image::fromRgba(w, h, rgba, options.scale);
    return image.ok() ? *image : nullptr;
}

void installSnapshotRenderer() {
    ui::setSnapshotRenderer([](const ui::View& view) { return snapshot(view); });
}

}  // namespace render
