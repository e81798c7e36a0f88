/*
 * Lays text out with the configuration used for drawing, then reads the result back from the
 * layout's lines and runs. Both overloads hand shownWith a configuring step; it makes a fresh
 * layout on one shared context, configures it, reads it and releases it, all under one lock.
 */
#include "graphics/ShownText.h"

#include <mutex>

#include <pango/pango.h>

#include "graphics/PangoText.h"

namespace gfx {

namespace {

// Never deleted, so a call made during static destruction at exit still finds a live mutex.
std::mutex& lock() {
    static std::mutex* const m = new std::mutex;
    return *m;
}

// Call with lock() held: a Pango context must not be used by two threads at once.
PangoContext* context() {
    static PangoContext* const c = newMeasuringPangoContext();
    return c;
}

// The kept lines' text, "\n" between lines, "…" for the runs an ellipsis stands in for, and "-"
// where a line ends in a hyphen the layout draws (a word broken there).
std::string readShown(PangoLayout* layout) {
    const char* utf8 = pango_layout_get_text(layout);
    std::string shown;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    bool first = true;
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        if (!first) shown += '\n';
        first = false;
        // A blank line has no runs and adds only its separator, so "a\n\nb" keeps its empty middle
        // line.
        for (GSList* r = line ? line->runs : nullptr; r; r = r->next) {
            const auto* run = static_cast<PangoGlyphItem*>(r->data);
            const PangoItem* item = run->item;
            // The ellipsis item's offset and length cover the text it replaces; appending that
            // range would bring back the hidden words.
            if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
                shown += "…";
            else
                shown.append(utf8 + item->offset, static_cast<std::size_t>(item->length));
            if (!r->next && (item->analysis.flags & PANGO_ANALYSIS_FLAG_NEED_HYPHEN)) shown += '-';
        }
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return shown;
}

template <class Configure>
std::string shownWith(Configure configure) {
    std::lock_guard guard(lock());
    PangoLayout* layout = pango_layout_new(context());
    configure(layout);
    std::string shown = readShown(layout);
    g_object_unref(layout);
    return shown;
}

}  // namespace

std::string shownText(std::string_view text, const Font& font, const TextLayoutOptions& options) {
    return shownWith([&](PangoLayout* layout) { configurePangoLayout(layout, text, font, options); });
}

std::string shownText(const AttributedString& text, const Font& defaultFont,
                      const TextLayoutOptions& options) {
    return shownWith([&](PangoLayout* layout) {
        configurePangoLayout(layout, text, defaultFont, options, PangoLayoutUse::Drawing);
    });
}

}  // namespace gfx
