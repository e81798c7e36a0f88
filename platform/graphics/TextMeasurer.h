// The one text-measurement service: Pango over the installed fonts. Labels,
// text nodes, line-count rules and the renderer all measure through it, so
// what is measured is what is drawn.
// Thread-safe: calls are serialised on one Pango context (text nodes lay out
// off the main thread). Plain-text results are cached (LRU) by text, font and
// options; attributed text is measured afresh each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "graphics/AttributedString.h"
#include "graphics/Font.h"
#include "graphics/Geometry.h"

namespace gfx {

struct TextLayoutOptions {
    // The width to wrap at; 0 or less (or infinity) lays the text out on unwrapped lines.
    double width = 0;
    int maxLines = 0;  // 0: as many as the text needs
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
    TextAlignment alignment = TextAlignment::Natural;
    double lineSpacing = 0;  // extra points between lines (fewer when negative)
    friend bool operator==(const TextLayoutOptions&, const TextLayoutOptions&) = default;
};

struct TextMetrics {
    Size size;               // of the lines kept (at most maxLines), in points, not rounded
    int lineCount = 0;       // lines kept
    int totalLineCount = 0;  // lines the whole text needs at this width
    bool truncated = false;  // lines were dropped or the last line ellipsized
    double firstBaseline = 0;
    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

struct FontMetrics {
    double ascender = 0;   // above the baseline
    double descender = 0;  // below it, negative
    double lineHeight = 0;
};

class TextMeasurer {
public:
    static TextMeasurer& shared();

    TextMetrics measure(std::string_view text, const Font& font, const TextLayoutOptions& options = {});
    // Runs without a font use `defaultFont`.
    TextMetrics measure(const AttributedString& text, const Font& defaultFont,
                        const TextLayoutOptions& options = {});
    double width(std::string_view text, const Font& font) { return measure(text, font).size.width; }
    int lineCount(std::string_view text, const Font& font, double width) {
        return measure(text, font, {.width = width}).totalLineCount;
    }
    FontMetrics fontMetrics(const Font& font);

    void setCacheCapacity(std::size_t entries);
    void clearCache();
    std::uint64_t cacheHitsForTesting() const;
    // Texts laid out so far (a cached measurement lays out none).
    std::uint64_t layoutsForTesting() const;

    TextMeasurer();
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
