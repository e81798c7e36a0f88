// Draws a view tree with Cairo and Pango from the views' own properties:
// geometry and transforms, alpha, background, corner radius, borders,
// shadows, the layer's shapes, and the content of each kind of view (labels, images, buttons,
// and whatever other modules register). Text is laid out with the same
// Pango settings the text measurer uses, so what is measured is what is drawn.
// Main thread only (it reads the view tree).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <cairo.h>

#include "foundation/Result.h"
#include "graphics/Color.h"
#include "graphics/Image.h"
#include "graphics/Path.h"
#include "ui/View.h"

namespace render {

struct RenderOptions {
    double scale = 2.0;  // device pixels per point
    std::optional<gfx::Color> background = gfx::Color::rgba(1, 1, 1, 1);
};

// Draws the content of one kind of view inside its bounds (the context is in
// the view's own coordinates; background, border and subviews are drawn by
// the renderer). Registered per view class; the most derived match wins.
using ContentPainter = std::function<void(cairo_t*, const ui::View&)>;

class Painters {
public:
    static Painters& shared();

    template <typename T>
    void add(std::function<void(cairo_t*, const T&)> paint) {
        entries_.push_back(Entry{[](const ui::View& v) { return dynamic_cast<const T*>(&v) != nullptr; },
                                 [paint = std::move(paint)](cairo_t* cr, const ui::View& v) {
                                     paint(cr, static_cast<const T&>(v));
                                 }});
    }
    // Paints with the last registered painter whose class matches; false when none does.
    bool paint(cairo_t* cr, const ui::View& view) const;

private:
    Painters();
    struct Entry {
        std::function<bool(const ui::View&)> matches;
        ContentPainter paint;
    };
    std::vector<Entry> entries_;
};

// Draws `root` and its visible subviews into `cr`, whose user space is in
// points with the root's frame origin at (0, 0).
void drawTree(cairo_t* cr, const ui::View& root);

// Renders `root` (at its bounds' size) into a new image surface.
[[nodiscard]] fnd::Result<std::shared_ptr<cairo_surface_t>> renderToSurface(
    const ui::View& root, const RenderOptions& options = {});
[[nodiscard]] fnd::Status writePng(const ui::View& root, const std::filesystem::path& path,
                                   const RenderOptions& options = {});

// Helpers for painters.
void setSourceColor(cairo_t* cr, const gfx::Color& color);
void roundedRectPath(cairo_t* cr, const gfx::Rect& rect, double radius);
// Makes `path` the current path.
void tracePath(cairo_t* cr, const gfx::Path& path);
// Draws `image` into `rect` (points), honouring cap insets of resizable images.
void drawImage(cairo_t* cr, const gfx::ImagePtr& image, const gfx::Rect& rect);
// Draws `image` into `bounds` the way a view with `mode` shows it.
void drawImageWithContentMode(cairo_t* cr, const gfx::ImagePtr& image, const gfx::Rect& bounds,
                              ui::ContentMode mode);

}  // namespace render
