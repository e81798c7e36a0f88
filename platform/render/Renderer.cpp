/*
 * Paints a tree of views into a cairo image. renderToSurface makes the surface and sets the scale,
 * then drawTree walks the tree: it places each view, fades it if needed and calls
 * drawContentsAndSubviews, which paints shadow, background, content, children, overlays and border
 * in that order and recurses through drawTree. A view's own content comes from the Painters
 * registry, whose text painters share one Pango context and whose pictures go through
 * SurfaceCache. These shared objects are created on first use and changed without locks, so
 * drawing belongs on one thread.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>

#include <pango/pangocairo.h>

#include "graphics/PangoText.h"
#include "graphics/TextMeasurer.h"
#include "log/Log.h"
#include "render/detail/ControlLooks.h"
#include "render/detail/Shapes.h"
#include "render/detail/StandardLooks.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Toolbar.h"
#include "ui/Window.h"

namespace render {
namespace {

using gfx::Rect;
using gfx::Size;

// Cairo surfaces of decoded images, kept for the images still alive. Images
// are immutable, so a surface made once stays right for its image.
class SurfaceCache {
public:
    static SurfaceCache& shared() {
        static SurfaceCache cache;
        return cache;
    }

    // Returns a surface the cache still owns, so the caller must not destroy it, and should use it
    // before asking for another, which may push it out. Null means the pixels could not be read or
    // the surface not made; failures are not remembered, so the next draw tries again.
    cairo_surface_t* surfaceFor(const gfx::ImagePtr& image) {
        auto found = entries_.find(image.get());
        if (found != entries_.end()) {
            // The key is a bare address, which a new image may reuse after the old one is freed.
            // The weak pointer still belongs to the old image, so an expired one shows the entry
            // is stale, and it is dropped and rebuilt.
            if (!found->second.image.expired()) {
                // Moves the entry to the front as the most recently used. splice keeps list
                // iterators valid, so the stored position needs no update.
                order_.splice(order_.begin(), order_, found->second.position);
                return found->second.surface.get();
            }
            order_.erase(found->second.position);
            entries_.erase(found);
        }
        auto pixels = image->rgbaPixels();
        if (!pixels.ok()) {
            VLOG_WARN("render: cannot read image pixels: {}", pixels.error().message);
            return nullptr;
        }
        const int w = image->pixelWidth();
        const int h = image->pixelHeight();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const auto& rgba = pixels.value();
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
                // Cairo wants colour already multiplied by alpha, in one native-endian 32-bit
                // word. Red 200 at alpha 128 is stored as 200 * 128 / 255 = 100, rounded down.
                const std::uint32_t a = rgba[i + 3];
                const std::uint32_t r = rgba[i] * a / 255;
                const std::uint32_t g = rgba[i + 1] * a / 255;
                const std::uint32_t b = rgba[i + 2] * a / 255;
                row[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
        // Cairo has to be told that the pixels were written behind its back, or it may go on using
        // what it had before.
        cairo_surface_mark_dirty(surface);
        order_.push_front(image.get());
        entries_[image.get()] =
            Entry{image, std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy), order_.begin()};
        // Drops the least recently used entries from the back. The new one was just put in front,
        // so the surface about to be returned stays.
        while (entries_.size() > kCapacity) {
            entries_.erase(order_.back());
            order_.pop_back();
        }
        return surface;
    }

private:
    // A count of pictures, whatever their size. The surface of a dead image also takes a place
    // until it is pushed out or its address is looked up again.
    static constexpr std::size_t kCapacity = 256;
    struct Entry {
        // Weak, so that caching a picture does not keep the image itself alive.
        std::weak_ptr<const gfx::Image> image;
        std::shared_ptr<cairo_surface_t> surface;
        std::list<const gfx::Image*>::iterator position;
    };
    // entries_ and order_ hold the same keys, and each Entry points at its own node in order_; an
    // entry has to be added to or removed from both together.
    std::unordered_map<const gfx::Image*, Entry> entries_;
    std::list<const gfx::Image*> order_;
};

// Made once and kept for the life of the process; each layout made from it is released by the
// painter that made it.
PangoContext* pangoContext() {
    static PangoContext* context = gfx::newMeasuringPangoContext();
    return context;
}

// Draws the source rectangle (sx, sy, sw, sh), in surface pixels, stretched over the destination
// rectangle, in the context's units. Empty slices return at once, which also keeps the scale below
// from dividing by zero.
void drawSlice(cairo_t* cr, cairo_surface_t* surface, double sx, double sy, double sw, double sh, double dx,
               double dy, double dw, double dh) {
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, dx, dy, dw, dh);
    // The clip is set before scaling, while dx to dh still mean the caller's units; it keeps the
    // rest of the surface from showing around the slice.
    cairo_clip(cr);
    cairo_translate(cr, dx, dy);
    cairo_scale(cr, dw / sw, dh / sh);
    // The offset is in scaled units, so source pixel (sx, sy) lands exactly on (dx, dy).
    cairo_set_source_surface(cr, surface, -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Scaling samples past the slice's edge: repeat the edge there, or a thin
    // picture (a one-pixel hairline) fades into the transparent outside.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The UTF-8 byte offset of a UTF-16 index of `text` (clamped to its end).
int byteOffset(const std::u16string& text, std::size_t index) {
    // An index past the end, such as one from an outdated selection, counts as the end.
    index = std::min(index, text.size());
    // Never split a surrogate pair.
    if (index > 0 && index < text.size() && text[index - 1] >= 0xD800 && text[index - 1] <= 0xDBFF) --index;
    // Converts the text before the index and counts its bytes, since Pango addresses text by UTF-8
    // byte: in "a中b" index 2 gives 1 + 3 = 4.
    return static_cast<int>(gfx::utf16ToUtf8(std::u16string_view(text).substr(0, index)).size());
}

// The height of the first `maxLines` lines (all when 0), as the measurer counts them.
double keptHeight(PangoLayout* layout, int maxLines) {
    if (maxLines <= 0 || pango_layout_get_line_count(layout) <= maxLines) {
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        return h / double(PANGO_SCALE);
    }
    // Line extents are measured from the top of the layout, so the bottom edge of the last kept
    // line is the height of all the kept lines.
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    int bottom = 0, line = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        bottom = logical.y + logical.height;
    } while (++line < maxLines && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return bottom / double(PANGO_SCALE);
}

// Shows the first `maxLines` lines of `layout` (all when 0) with its top left at
// `origin`, then the pictures of the text's attachments in the spaces the layout
// keeps for them. Pango limits lines per paragraph only, so lines past the limit
// are left out here.
void showLayout(cairo_t* cr, PangoLayout* layout, const gfx::AttributedString* text, gfx::Point origin,
                int maxLines = 0) {
    if (maxLines <= 0 || pango_layout_get_line_count(layout) <= maxLines) {
        cairo_move_to(cr, origin.x, origin.y);
        pango_cairo_show_layout(cr, layout);
    } else {
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        int line = 0;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            // A single line is drawn from its baseline, while a whole layout is drawn from its top
            // left corner. logical.x carries the shift that centred or right-aligned text needs.
            cairo_move_to(cr, origin.x + logical.x / double(PANGO_SCALE),
                          origin.y + pango_layout_iter_get_baseline(it) / double(PANGO_SCALE));
            pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(it));
        } while (++line < maxLines && pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
    }
    if (!text) return;
    const double layoutBottom = keptHeight(layout, maxLines);
    text->enumerateAttachments([&](std::size_t index, const gfx::TextAttachment& attachment) {
        const int byte = byteOffset(text->utf16(), index);
        int line = 0, x = 0;
        // Pango gives the line number here but not its baseline, so the iterator below is stepped
        // forward that many lines to read it.
        pango_layout_index_to_line_x(layout, byte, FALSE, &line, &x);
        PangoRectangle pos;
        pango_layout_index_to_pos(layout, byte, &pos);
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        for (int i = 0; i < line && pango_layout_iter_next_line(it); ++i) {
        }
        const double baseline = pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
        pango_layout_iter_free(it);
        const gfx::Rect& b = attachment.bounds;
        // Attachment bounds are measured upwards from the baseline. With the baseline at 20, a
        // bounds y of -4 and a height of 16, the top is 20 - 12 = 8 and the picture reaches 4
        // below the baseline.
        const double top = baseline - (b.origin.y + b.size.height);
        // An attachment on a line cut by the line limit stays hidden.
        if (top >= layoutBottom) return;
        const Rect r{origin.x + pos.x / double(PANGO_SCALE) + b.origin.x, origin.y + top, b.size.width,
                     b.size.height};
        if (attachment.image) {
            drawImage(cr, attachment.image, r);
        } else {
            // An attachment without a picture shows as a light grey box, so the space kept for it
            // does not look like a hole.
            cairo_save(cr);
            setSourceColor(cr, gfx::Color::white(0.85));
            cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    });
}

// The caret of a focused text input: a bar in the tint colour before the UTF-16 `index`.
void drawCaret(cairo_t* cr, PangoLayout* layout, const std::u16string& text, std::size_t index,
               gfx::Point origin, double lineHeight, const gfx::Color& color) {
    PangoRectangle pos;
    // Gives the cell of the character after the caret; at the end of the text it is a cell of no
    // width there, so the same code serves both.
    pango_layout_index_to_pos(layout, byteOffset(text, index), &pos);
    const double x = origin.x + pos.x / double(PANGO_SCALE);
    const double y = origin.y + pos.y / double(PANGO_SCALE);
    // The caller's line height steps in when the layout reports a cell of no height.
    const double h = pos.height > 0 ? pos.height / double(PANGO_SCALE) : lineHeight;
    cairo_save(cr);
    setSourceColor(cr, color);
    // The bar is 2 wide and centred on the position, but moved right where it would start left of
    // x = 0.
    cairo_rectangle(cr, std::max(0.0, x - 1), y, 2, h);
    cairo_fill(cr);
    cairo_restore(cr);
}

void paintLabel(cairo_t* cr, const ui::Label& label) {
    const auto& bounds = label.bounds();
    const std::string text = label.text();
    if (text.empty() && !label.attributedText()) return;
    gfx::TextLayoutOptions options;
    options.width = bounds.size.width;
    options.maxLines = label.numberOfLines();
    options.lineBreakMode = label.lineBreakMode();
    options.alignment = label.textAlignment();
    gfx::Font font = label.font();
    // Uses the size the label worked out as fitting its width, so the text painted matches what
    // the label reports.
    if (label.adjustsFontSizeToFitWidth()) font = font.withSize(label.effectiveFontSize());

    PangoLayout* layout = pango_layout_new(pangoContext());
    // Attributed text wins when a label has both; the plain text is then left out.
    if (label.attributedText()) {
        gfx::configurePangoLayout(layout, *label.attributedText(), font, options);
    } else {
        gfx::configurePangoLayout(layout, text, font, options);
    }
    // Counts just the lines that will show, so lines cut by the limit do not push the text up. 16
    // points of text in a label 40 high start 12 down; text taller than the label spills equally
    // above and below.
    const double textHeight = keptHeight(layout, options.maxLines);
    // A label centres its text vertically in its bounds.
    const double y = bounds.origin.y + (bounds.size.height - textHeight) / 2.0;
    // Painted first so it lies under the text, from the same layout and so with the same line
    // breaks.
    if (const auto& shadow = label.shadowColor(); shadow && shadow->a > 0) {
        const auto offset = label.shadowOffset();
        cairo_save(cr);
        setSourceColor(cr, *shadow);
        showLayout(cr, layout, label.attributedText() ? &*label.attributedText() : nullptr,
                   {bounds.origin.x + offset.width, y + offset.height}, options.maxLines);
        cairo_restore(cr);
    }
    cairo_save(cr);
    setSourceColor(cr, label.textColor());
    showLayout(cr, layout, label.attributedText() ? &*label.attributedText() : nullptr, {bounds.origin.x, y},
               options.maxLines);
    cairo_restore(cr);
    g_object_unref(layout);
}

// One line of text (or an attributed text) laid out as the measurer lays it out.
struct Caret {
    std::size_t index;  // UTF-16, in the text shown
    gfx::Color color;
    // Left at its default, the range is empty and drawTextIn paints no selection.
    std::size_t selectionStart = index;  // a selection runs from here to `index`
};

// A selection of a focused input (select all): the tint, faint, behind the selected text of each line.
void drawSelection(cairo_t* cr, PangoLayout* layout, const std::u16string& text, std::size_t from,
                   std::size_t to, gfx::Point origin, const gfx::Color& color) {
    const int start = byteOffset(text, from);
    const int end = byteOffset(text, to);
    cairo_save(cr);
    setSourceColor(cr, color.withAlpha(0.25));
    PangoLayoutIter* lines = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(lines);
        PangoRectangle extents;
        pango_layout_iter_get_line_extents(lines, nullptr, &extents);
        int* ranges = nullptr;
        int count = 0;
        // The positions come as pairs of start and end in layout units. Where text of two
        // directions mixes, one line can give several pairs, so each gets its own rectangle.
        pango_layout_line_get_x_ranges(line, start, end, &ranges, &count);
        for (int i = 0; i < count; ++i) {
            const double x0 = origin.x + ranges[2 * i] / double(PANGO_SCALE);
            const double x1 = origin.x + ranges[2 * i + 1] / double(PANGO_SCALE);
            cairo_rectangle(cr, x0, origin.y + extents.y / double(PANGO_SCALE), x1 - x0,
                            extents.height / double(PANGO_SCALE));
        }
        g_free(ranges);
    } while (pango_layout_iter_next_line(lines));
    pango_layout_iter_free(lines);
    // All rectangles are filled as one path, so the faint tint does not darken where two of them
    // touch or overlap.
    cairo_fill(cr);
    cairo_restore(cr);
}

// Shared by text fields and text views: lays the text out, then paints the selection, the text and
// the caret in that order, so the tint lies behind the letters and the caret over them. `plain` is
// used only when `attributed` is null. Without a caret no selection is painted either.
void drawTextIn(cairo_t* cr, const gfx::AttributedString* attributed, const std::string& plain,
                const gfx::Font& font, const gfx::Color& color, const Rect& area,
                gfx::TextLayoutOptions options, bool centreVertically, std::optional<Caret> caret = {}) {
    PangoLayout* layout = pango_layout_new(pangoContext());
    if (attributed) {
        gfx::configurePangoLayout(layout, *attributed, font, options);
    } else {
        gfx::configurePangoLayout(layout, plain, font, options);
    }
    const double textHeight = keptHeight(layout, options.maxLines);
    const double y = centreVertically ? area.origin.y + (area.size.height - textHeight) / 2.0 : area.origin.y;
    // The UTF-16 form serves only to turn caret and selection indexes into byte offsets, so the
    // conversion is skipped when there is no caret.
    const std::u16string shown =
        caret ? (attributed ? attributed->utf16() : gfx::utf8ToUtf16(plain)) : std::u16string();
    if (caret && caret->selectionStart < caret->index)
        drawSelection(cr, layout, shown, caret->selectionStart, caret->index, {area.origin.x, y},
                      caret->color);
    cairo_save(cr);
    setSourceColor(cr, color);
    showLayout(cr, layout, attributed, {area.origin.x, y}, options.maxLines);
    cairo_restore(cr);
    if (caret)
        drawCaret(cr, layout, shown, caret->index, {area.origin.x, y}, font.pointSize() * 1.2, caret->color);
    g_object_unref(layout);
}

// The caret shows in the focused input of the key window.
bool showsCaret(const ui::View& input) {
    // Being first responder is not enough: an input in a window that is not key, for example under
    // an alert with its own window, shows no caret.
    if (!input.isFirstResponder()) return false;
    const auto window = input.window();
    return window && window->isKeyWindow();
}

// Secure text as a phone shows it: one round dot per character typed, about half
// the font's size across and close together, centred on the line.
void paintSecureText(cairo_t* cr, const ui::TextField& field, const gfx::Color& color,
                     const std::optional<Caret>& caret) {
    const std::size_t count = gfx::utf8ToUtf16(field.displayedText()).size();
    const double size = field.font().pointSize();
    // Rounded to half a point. At font size 17, 17 * 0.45 is 7.65, which gives 7.5; the gap is
    // 3.06, so dots start 10.56 apart.
    const double dot = std::round(size * 0.45 * 2) / 2;
    const double pitch = dot + std::max(2.0, size * 0.18);
    const Rect b = field.textRect();
    // No gap follows the last dot: four dots at size 17 take 3 * 10.56 + 7.5 = 39.18. Zero is
    // handled apart because count is unsigned and count - 1 would wrap round to a huge number.
    const double row = count == 0 ? 0 : (count - 1) * pitch + dot;
    double x = b.origin.x;
    if (field.textAlignment() == gfx::TextAlignment::Center) x += (b.size.width - row) / 2;
    if (field.textAlignment() == gfx::TextAlignment::Right) x += b.size.width - row;
    const double cy = b.origin.y + b.size.height / 2;
    cairo_save(cr);
    setSourceColor(cr, color);
    // Stops at the first dot that would start at or past the right edge of the text area.
    for (std::size_t i = 0; i < count && x + i * pitch < b.maxX(); ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, x + i * pitch + dot / 2, cy, dot / 2, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    if (caret) {
        const double lineHeight = size * 1.2;
        setSourceColor(cr, caret->color);
        // The bar starts 1 point after the last dot; with no dots it is centred on the point where
        // the first one would begin.
        cairo_rectangle(cr, x + row + (count ? 2 : 0) - 1, cy - lineHeight / 2, 2, lineHeight);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A text field shows its text (dots when secure) or its placeholder on one line,
// centred vertically.
void paintTextField(cairo_t* cr, const ui::TextField& field) {
    gfx::TextLayoutOptions options;
    const Rect area = field.textRect();
    options.width = area.size.width;
    options.maxLines = 1;
    options.lineBreakMode = gfx::LineBreakMode::Clipping;
    options.alignment = field.textAlignment();
    std::optional<Caret> caret;
    if (showsCaret(field))
        caret = Caret{field.selectedRange().end(), field.tintColor(), field.selectedRange().location};
    if (field.isShowingPlaceholder()) {
        // The caret stands where the first letter will, in front of the placeholder.
        const auto placeholder = field.attributedPlaceholder();
        // With no placeholder text there is nothing to paint but the caret, which still needs a
        // layout of the empty string to find its place.
        if (placeholder.length() == 0) {
            if (caret) drawTextIn(cr, nullptr, {}, field.font(), {}, area, options, true, caret);
            return;
        }
        if (caret) caret->index = 0;
        drawTextIn(cr, &placeholder, {}, field.font(), gfx::Color::white(0.7), area, options, true, caret);
        return;
    }
    const gfx::Color color = field.textColor().value_or(gfx::Color::black());
    if (field.isSecureTextEntry()) {
        paintSecureText(cr, field, color, caret);
    } else {
        // The colour is the one for text that carries none of its own.
        drawTextIn(cr, &field.attributedText(), {}, field.font(), color, area, options, true, caret);
    }
}

// A text view's text wraps from the top, inside the platform's default inset (8 above, 5 aside).
void paintTextView(cairo_t* cr, const ui::TextView& view) {
    std::optional<Caret> caret;
    if (showsCaret(view))
        caret = Caret{view.selectedRange().end(), view.tintColor(), view.selectedRange().location};
    // An empty view still goes on when it has the caret, since the caret is placed by laying out
    // the empty text.
    if (view.attributedText().length() == 0 && !caret) return;
    // The text is the content: it moves with the content offset (the bounds' origin).
    const Size size{view.bounds().size.width, std::max(view.bounds().size.height, view.contentSize().height)};
    // The area starts at the content's (0, 0) rather than at the bounds' origin, so scrolling
    // moves it with the view transform. A view 320 wide leaves 310 for wrapping.
    const Rect area =
        Rect{{0, 0}, size}.inset(gfx::EdgeInsets{ui::TextView::kTextInsetTop, ui::TextView::kTextInsetSide,
                                                 ui::TextView::kTextInsetTop, ui::TextView::kTextInsetSide});
    gfx::TextLayoutOptions options;
    options.width = area.size.width;
    options.alignment = view.textAlignment();
    drawTextIn(cr, &view.attributedText(), {}, view.font(), view.textColor().value_or(gfx::Color::black()),
               area, options, false, caret);
}

// A template picture: only its shape counts, filled with the tint colour.
template <typename Draw>
void drawTinted(cairo_t* cr, bool templated, const gfx::Color& tint, Draw&& draw) {
    if (!templated) {
        draw();
        return;
    }
    // The picture goes into a temporary group whose alpha alone is then used as the mask. A
    // half-transparent blue pixel under a red tint comes out half-transparent red.
    cairo_push_group(cr);
    draw();
    cairo_pattern_t* shape = cairo_pop_group(cr);
    setSourceColor(cr, tint);
    cairo_mask(cr, shape);
    // cairo_pop_group hands the pattern over, so it has to be released here or one is leaked at
    // each tinted draw.
    cairo_pattern_destroy(shape);
}

void paintImageView(cairo_t* cr, const ui::ImageView& view) {
    // A highlighted view without a highlighted picture goes on showing its normal one.
    const auto& image =
        view.isHighlighted() && view.highlightedImage() ? view.highlightedImage() : view.image();
    if (!image) return;
    drawTinted(cr, view.renderingMode() == ui::ImageRenderingMode::AlwaysTemplate, view.tintColor(),
               [&] { drawImageWithContentMode(cr, image, view.bounds(), view.contentMode()); });
}

void paintButton(cairo_t* cr, const ui::Button& button) {
    // Title and image are subviews (a label and an image view); the background image is the button's own.
    if (auto background = button.currentBackgroundImage()) {
        // The picture covers the whole bounds; a resizable one keeps its corners through the nine
        // slices of drawImage.
        drawTinted(cr, button.imageRenderingMode() == ui::ImageRenderingMode::AlwaysTemplate,
                   button.tintColor(), [&] { drawImage(cr, background, button.bounds()); });
    }
}

// The bars' own backgrounds: an image, else the bar tint, else the platform's
// near-white (translucent bars show a little of what lies beneath, which a
// still picture cannot; the same near-white stands in). A hairline separates
// the bar from the content unless a shadow image replaces it.
struct BarLook {
    bool translucent;
    std::optional<gfx::Color> barTint;
    gfx::ImagePtr background;
    gfx::ImagePtr shadow;
};

// `hairlineY` is the top of the separating line. It is passed apart from `area` because the line
// lies below a navigation bar but at the top edge of a tab bar or toolbar.
void paintBar(cairo_t* cr, const Rect& area, const BarLook& look, double hairlineY) {
    if (look.background) {
        drawImage(cr, look.background, area);
    } else {
        setSourceColor(
            cr, look.barTint.value_or(look.translucent ? gfx::Color::white(0.97) : gfx::Color::white()));
        cairo_rectangle(cr, area.origin.x, area.origin.y, area.size.width, area.size.height);
        cairo_fill(cr);
    }
    const Rect line{area.origin.x, hairlineY, area.size.width, 0.5};
    // A shadow picture replaces the hairline and is drawn at its own height. One of zero height
    // therefore draws nothing, and the bar has no line at all.
    if (look.shadow) {
        if (look.shadow->size().height > 0)
            drawImage(cr, look.shadow, {line.origin, {line.size.width, look.shadow->size().height}});
        return;
    }
    setSourceColor(cr, gfx::Color::white(0.7));
    cairo_rectangle(cr, line.origin.x, line.origin.y, line.size.width, line.size.height);
    cairo_fill(cr);
}

void paintNavigationBar(cairo_t* cr, const ui::NavigationBar& bar) {
    Rect area = bar.bounds();
    // A bar just under the status bar reaches up behind it.
    const double top = bar.frame().origin.y;
    // A bar 44 high at y = 20 is painted from -20 with a height of 64. At y = 0 there is nothing
    // above to cover, and past 20 it keeps to its bounds. The extra part lies outside the bounds,
    // so a bar that clips to them loses it.
    if (top > 0 && top <= 20) {
        area.origin.y -= top;
        area.size.height += top;
    }
    paintBar(cr, area, {bar.translucent, bar.barTintColor, bar.backgroundImage, bar.shadowImage},
             bar.bounds().maxY());
}

void paintTabBar(cairo_t* cr, const ui::TabBar& bar) {
    // The line sits half a point above the bounds, just outside the bar, so its lower edge meets
    // the bar's top.
    paintBar(cr, bar.bounds(), {bar.translucent, bar.barTintColor, bar.backgroundImage, bar.shadowImage},
             bar.bounds().origin.y - 0.5);
}

// A toolbar with no look of its own (no background picture, no colour) shows the platform's
// bar: the near-white of the other bars and a hairline along its top.
void paintToolbar(cairo_t* cr, const ui::Toolbar& bar) {
    if (bar.backgroundImage(ui::BarPosition::TopAttached) || bar.backgroundImage(ui::BarPosition::Any))
        return;
    // This colour has already been filled as the view's background when content is painted, and
    // the bar's near-white would cover it. A fully transparent colour counts as none.
    if (const auto& colour = bar.backgroundColor(); colour && colour->a > 0) return;
    paintBar(cr, bar.bounds(), {true, std::nullopt, nullptr, nullptr}, bar.bounds().origin.y);
}

// Views are drawn as they show now (their layer's presentation), which differs from the model
// values while an animation runs.
void applyViewTransform(cairo_t* cr, const ui::View& view, const ui::Presentation& shown) {
    // Afterwards the context works in the view's own bounds coordinates. With centre (100, 50),
    // size 80 by 40 and anchor (0.5, 0.5), the top left lands at (60, 30). The transform comes
    // between the two moves so that it turns and scales about the anchor, and the bounds' origin
    // is taken off last: a scroll offset of 200 moves the content up by 200.
    const auto c = shown.center;
    const auto& b = shown.bounds;
    const auto& t = shown.transform;
    const auto anchor = view.anchorPoint();
    cairo_translate(cr, c.x, c.y);
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
    cairo_translate(cr, -anchor.x * b.size.width, -anchor.y * b.size.height);
    cairo_translate(cr, -b.origin.x, -b.origin.y);
}

// The view's own content is drawn for its model bounds; while its bounds animate, it is
// stretched over the bounds shown, as the platform stretches a layer's contents.
void paintContent(cairo_t* cr, const ui::View& view, const Rect& shownBounds) {
    const Rect& model = view.bounds();
    if (model == shownBounds) {
        Painters::shared().paint(cr, view);
        return;
    }
    // An empty model has nothing to stretch and would divide by zero below.
    if (model.size.width <= 0 || model.size.height <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, shownBounds.origin.x, shownBounds.origin.y);
    // A view whose model is 100 wide and which shows 150 wide midway through an animation has its
    // content drawn at 1.5 times the width.
    cairo_scale(cr, shownBounds.size.width / model.size.width, shownBounds.size.height / model.size.height);
    cairo_translate(cr, -model.origin.x, -model.origin.y);
    Painters::shared().paint(cr, view);
    cairo_restore(cr);
}

// Expects the context already moved into the view's coordinates by applyViewTransform. The shadow
// and border are painted outside the saved clip, so clipsToBounds cuts the content and the
// subviews but not those two.
void drawContentsAndSubviews(cairo_t* cr, const ui::View& view, const ui::Presentation& shown) {
    const auto& bounds = shown.bounds;
    const auto& layer = view.layer();
    // Held to half the shorter side, so an oversized radius gives a pill or a circle.
    const double radius = std::min(layer.cornerRadius, std::min(bounds.size.width, bounds.size.height) / 2.0);

    // The shadow is cast by the background's shape, so a view without a background colour gets
    // none, whatever its layer asks for.
    if (layer.shadowOpacity > 0 && layer.shadowColor && shown.backgroundColor) {
        gfx::Color shadow = *layer.shadowColor;
        shadow.a *= layer.shadowOpacity;
        Rect r = bounds.offsetBy(layer.shadowOffset.width, layer.shadowOffset.height);
        // A soft edge: a few widening, fading outlines stand in for the blur.
        const int steps = std::max(1, static_cast<int>(std::ceil(layer.shadowRadius)));
        for (int i = steps; i >= 1; --i) {
            gfx::Color c = shadow;
            c.a = shadow.a / steps;
            setSourceColor(cr, c);
            roundedRectPath(cr, r.inset(gfx::EdgeInsets{-double(i), -double(i), -double(i), -double(i)}),
                            radius + i);
            cairo_fill(cr);
        }
    }

    if (auto bg = shown.backgroundColor; bg && bg->a > 0) {
        setSourceColor(cr, *bg);
        roundedRectPath(cr, bounds, radius);
        cairo_fill(cr);
    }

    cairo_save(cr);
    if (view.clipsToBounds()) {
        // The clip follows the rounded corners as well, so a picture inside a rounded view is cut
        // to its shape.
        roundedRectPath(cr, bounds, radius);
        cairo_clip(cr);
    }
    paintContent(cr, view, bounds);
    detail::drawShapeLayers(cr, layer);
    // Subviews are drawn in list order, so a later one covers an earlier one; each saves and
    // restores the context itself.
    for (const auto& sub : view.subviews()) drawTree(cr, *sub);
    // What the platform draws above a view's subviews: an alert card's lines, the keyboard.
    if (dynamic_cast<const ui::AlertController*>(view.viewController().get()) &&
        view.viewController()->viewIfLoaded().get() == &view) {
        // The comparison with the controller's loaded view limits this to the alert's root view,
        // so its lines are drawn once, over the finished card.
        detail::drawAlertLines(cr, view);
    }
    if (const auto* cell = dynamic_cast<const ui::TableViewCell*>(&view))
        detail::drawCellDecorations(cr, *cell);
    // Drawn after the window's whole tree, so it covers everything in the window.
    if (const auto* window = dynamic_cast<const ui::Window*>(&view)) detail::drawKeyboardOver(cr, *window);
    cairo_restore(cr);

    if (layer.borderWidth > 0 && layer.borderColor) {
        setSourceColor(cr, *layer.borderColor);
        cairo_set_line_width(cr, layer.borderWidth);
        // A stroke is centred on its path, so the path moves in by half the width to keep the
        // border inside the bounds. Width 2 on a radius of 8 gives an inset of 1 and a radius of
        // 7.
        const double half = layer.borderWidth / 2.0;
        roundedRectPath(cr, bounds.inset(gfx::EdgeInsets{half, half, half, half}),
                        std::max(0.0, radius - half));
        cairo_stroke(cr);
    }
}

}  // namespace

// Built on first use, together with the painters its constructor registers.
Painters& Painters::shared() {
    static Painters painters;
    return painters;
}

// Since paint() searches from the back, what the two detail calls add comes before the entries
// here when both match a view. Those calls get `*this` because shared() is still being set up at
// this point and must not be entered again.
Painters::Painters() {
    add<ui::Label>(paintLabel);
    add<ui::ImageView>(paintImageView);
    add<ui::Button>(paintButton);
    add<ui::NavigationBar>(paintNavigationBar);
    add<ui::TabBar>(paintTabBar);
    add<ui::Toolbar>(paintToolbar);
    add<ui::TextField>(paintTextField);
    add<ui::TextView>(paintTextView);
    detail::addStandardLooks(*this);
    detail::addControlLooks(*this);
}

// Exactly one painter runs, the last registered that matches, so a more specific one has to be
// added after a general one. False means the view has no content of its own; its background,
// border and subviews are drawn all the same.
bool Painters::paint(cairo_t* cr, const ui::View& view) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->matches(view)) {
            it->paint(cr, view);
            return true;
        }
    }
    return false;
}

void drawTree(cairo_t* cr, const ui::View& view) {
    // Hiding a view leaves out its whole subtree, as does an alpha under 0.01 below.
    if (view.isHidden()) return;
    const ui::Presentation shown = view.layer().presentation();
    if (shown.alpha < 0.01) return;
    cairo_save(cr);
    applyViewTransform(cr, view, shown);
    if (shown.alpha < 1.0) {
        // The view and its subviews are painted at full strength into a group, which is then faded
        // as one picture. Fading each by itself would let a view show through the subviews that
        // cover it.
        cairo_push_group(cr);
        drawContentsAndSubviews(cr, view, shown);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, shown.alpha);
    } else {
        drawContentsAndSubviews(cr, view, shown);
    }
    cairo_restore(cr);
}

fnd::Result<std::shared_ptr<cairo_surface_t>> renderToSurface(const ui::View& root,
                                                              const RenderOptions& options) {
    const Size size = root.bounds().size;
    // Rounded up so that a partial last pixel is kept: 187.6 points at scale 2 is 375.2, which
    // gives 376.
    const int w = static_cast<int>(std::ceil(size.width * options.scale));
    const int h = static_cast<int>(std::ceil(size.height * options.scale));
    // Refuses empty views and sizes past the limit before any memory is asked for.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        return fnd::makeError(
            "render", 1,
            "cannot render a view of size " + std::to_string(size.width) + "x" + std::to_string(size.height));
    }
    // Owned from the start, so the error return below releases it too; cairo reports failure
    // through the status and not with a null pointer.
    std::shared_ptr<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h),
                                             cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return fnd::makeError("render", 2, "cannot create a drawing surface");
    }
    cairo_t* cr = cairo_create(surface.get());
    // Without a background the image starts fully transparent.
    if (options.background) {
        setSourceColor(cr, *options.background);
        cairo_paint(cr);
    }
    // From here on everything is drawn in points, and one set of coordinates serves any scale.
    cairo_scale(cr, options.scale, options.scale);
    // The root is drawn at the origin whatever its own frame says.
    const auto f = root.frame();
    // drawTree places the root by its centre in its parent's coordinates, so its frame's origin is
    // taken off beforehand.
    cairo_translate(cr, -f.origin.x, -f.origin.y);
    drawTree(cr, root);
    cairo_destroy(cr);
    // Lets the caller read the pixel data directly, as DesktopWindow::present does.
    cairo_surface_flush(surface.get());
    return surface;
}

fnd::Status writePng(const ui::View& root, const std::filesystem::path& path, const RenderOptions& options) {
    // A failed render is returned to the caller as it is, and no file is touched.
    VELMOR_TRY_ASSIGN(auto surface, renderToSurface(root, options));
    if (path.has_parent_path()) {
        std::error_code ec;
        // The error code is not looked at here: if the folder is missing after this, the write
        // below fails and reports it.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    const auto status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        return fnd::makeError("render", 3,
                              "cannot write " + path.string() + ": " + cairo_status_to_string(status));
    }
    return {};
}

void setSourceColor(cairo_t* cr, const gfx::Color& color) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

// Replaces the current path and leaves the new one for the caller to fill, stroke or clip with;
// nothing is painted here.
void roundedRectPath(cairo_t* cr, const Rect& rect, double radius) {
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    cairo_new_path(cr);
    if (radius <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // The corners cannot overlap: a radius of 30 on a rectangle 100 by 20 is cut to 10.
    const double r = std::min(radius, std::min(w, h) / 2.0);
    cairo_new_sub_path(cr);
    // Starts at the top right corner and runs clockwise on screen, as y grows downwards. Cairo
    // joins each arc to the one before with a straight line, which makes the sides.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws nothing for a null image, an empty rectangle or an image whose pixels cannot be read, so
// callers need not check these first.
void drawImage(cairo_t* cr, const gfx::ImagePtr& image, const Rect& rect) {
    if (!image || rect.size.width <= 0 || rect.size.height <= 0) return;
    cairo_surface_t* surface = SurfaceCache::shared().surfaceFor(image);
    if (!surface) return;
    const double pw = image->pixelWidth();
    const double ph = image->pixelHeight();
    if (!image->isResizable()) {
        drawSlice(cr, surface, 0, 0, pw, ph, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        return;
    }
    // Nine slices: corners keep their size, edges and centre stretch.
    const double s = image->scale() > 0 ? image->scale() : 1.0;
    const auto caps = image->capInsets();
    // Caps are given in points but the source is cut in pixels: a cap of 10 points on an image of
    // scale 2 is 20 pixels.
    const double sl = caps.left * s, sr = caps.right * s, st = caps.top * s, sb = caps.bottom * s;
    // Each cap gets at most half the target, so opposite caps never overlap. With caps of 12 in a
    // rectangle 16 wide, both shrink to 8 and the middle is left with no width.
    const double dl = std::min(caps.left, rect.size.width / 2),
                 dr = std::min(caps.right, rect.size.width / 2);
    const double dt = std::min(caps.top, rect.size.height / 2),
                 db = std::min(caps.bottom, rect.size.height / 2);
    // An image 44 pixels wide with caps of 20 pixels is cut at 0, 20 and 24 into widths of 20, 4
    // and 20.
    const double sxs[3] = {0, sl, pw - sr};
    const double sws[3] = {sl, pw - sl - sr, sr};
    const double sys[3] = {0, st, ph - sb};
    const double shs[3] = {st, ph - st - sb, sb};
    const double x0 = rect.origin.x, y0 = rect.origin.y;
    // The same image, with caps of 10 points, drawn 100 wide gets columns of 10, 80 and 10, so
    // just the middle stretches sideways.
    const double dxs[3] = {x0, x0 + dl, x0 + rect.size.width - dr};
    const double dws[3] = {dl, rect.size.width - dl - dr, dr};
    const double dys[3] = {y0, y0 + dt, y0 + rect.size.height - db};
    const double dhs[3] = {dt, rect.size.height - dt - db, db};
    // Slices without width or height, as when a cap is zero, are skipped inside drawSlice.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            drawSlice(cr, surface, sxs[col], sys[row], sws[col], shs[row], dxs[col], dys[row], dws[col],
                      dhs[row]);
}

void drawImageWithContentMode(cairo_t* cr, const gfx::ImagePtr& image, const Rect& bounds,
                              ui::ContentMode mode) {
    if (!image) return;
    const Size is = image->size();
    // A size of zero would divide by zero in the scales below.
    if (is.width <= 0 || is.height <= 0) return;
    Rect r = bounds;
    // An image of 100 by 50 in bounds of 200 by 200 gives 2 and 4. Aspect fit takes the smaller,
    // 200 by 100 with 50 free above and below; aspect fill takes the larger, 400 by 200 with 100
    // spilling over on each side.
    const double sx = bounds.size.width / is.width;
    const double sy = bounds.size.height / is.height;
    auto centred = [&](double scale) {
        const double w = is.width * scale, h = is.height * scale;
        return Rect{
            {bounds.origin.x + (bounds.size.width - w) / 2, bounds.origin.y + (bounds.size.height - h) / 2},
            {w, h}};
    };
    switch (mode) {
        // Keeps `r` at the bounds, stretching each direction by its own scale.
        case ui::ContentMode::ScaleToFill:
        case ui::ContentMode::Redraw:
            break;
        case ui::ContentMode::ScaleAspectFit:
            r = centred(std::min(sx, sy));
            break;
        case ui::ContentMode::ScaleAspectFill:
            r = centred(std::max(sx, sy));
            break;
        case ui::ContentMode::Center:
            r = centred(1.0);
            break;
        // The four edge modes keep the image at its own size in points, centred along the edge,
        // and replace just the coordinate that ties it there.
        case ui::ContentMode::Top:
            r = centred(1.0);
            r.origin.y = bounds.origin.y;
            break;
        case ui::ContentMode::Bottom:
            r = centred(1.0);
            r.origin.y = bounds.maxY() - is.height;
            break;
        case ui::ContentMode::Left:
            r = centred(1.0);
            r.origin.x = bounds.origin.x;
            break;
        case ui::ContentMode::Right:
            r = centred(1.0);
            r.origin.x = bounds.maxX() - is.width;
            break;
    }
    // What spills outside the bounds is for clipsToBounds to cut, as on the phone.
    drawImage(cr, image, r);
}

}  // namespace render
