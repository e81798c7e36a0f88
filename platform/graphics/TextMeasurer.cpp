#include "graphics/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <list>
#include <unordered_set>
#include <vector>

#include <pango/pangocairo.h>

#include "graphics/PangoText.h"
#include "graphics/ShownText.h"
#include "graphics/detail/LeakSuppressions.h"

namespace gfx {
namespace {

bool unbounded(double width) {
    return !(width > 0) || !std::isfinite(width);
}

bool truncates(LineBreakMode m) {
    return m == LineBreakMode::TruncatingHead || m == LineBreakMode::TruncatingTail ||
           m == LineBreakMode::TruncatingMiddle;
}

void applyOptions(PangoLayout* layout, const TextLayoutOptions& o,
                  const std::optional<ParagraphStyle>& para) {
    LineBreakMode mode = para ? para->lineBreakMode : o.lineBreakMode;
    TextAlignment align = para ? para->alignment : o.alignment;
    double spacing = para ? para->lineSpacing : o.lineSpacing;
    if (!unbounded(o.width)) {
        pango_layout_set_width(layout, static_cast<int>(std::lround(o.width * PANGO_SCALE)));
        // Both wrapping modes break between any two Chinese characters (every ideograph is a break
        // opportunity) and keep a Latin word whole, moving it to the next line, unless the word is
        // wider than a line by itself; only then is it broken between two of its letters.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (truncates(mode) && o.maxLines > 0) {
            pango_layout_set_height(layout, -o.maxLines);
            pango_layout_set_ellipsize(layout, mode == LineBreakMode::TruncatingHead ? PANGO_ELLIPSIZE_START
                                               : mode == LineBreakMode::TruncatingMiddle
                                                   ? PANGO_ELLIPSIZE_MIDDLE
                                                   : PANGO_ELLIPSIZE_END);
        }
    }
    switch (align) {
        case TextAlignment::Center:
            pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::Right:
            pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
            break;
        case TextAlignment::Justified:
            pango_layout_set_justify(layout, TRUE);
            break;
        default:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            break;
    }
    if (spacing != 0) pango_layout_set_spacing(layout, static_cast<int>(std::lround(spacing * PANGO_SCALE)));
}

// A line broken inside a word ends where the word was broken: no hyphen is drawn there, as none
// is in the text (Pango would add one to a broken Latin word).
PangoAttribute* newNoHyphensAttribute() {
    PangoAttribute* attr = pango_attr_insert_hyphens_new(FALSE);
    attr->start_index = PANGO_ATTR_INDEX_FROM_TEXT_BEGINNING;
    attr->end_index = PANGO_ATTR_INDEX_TO_TEXT_END;
    return attr;
}

// The font itself, not its description text: a cached measurement is looked up on every
// layout, and writing the description (its size through printf) cost more than the lookup.
struct CacheKey {
    std::string text;
    Font font;
    TextLayoutOptions options;
    bool operator==(const CacheKey&) const = default;
};

// A lookup's key as the caller holds it: a measurement found in the cache copies neither the
// text nor the font (whose family name is longer than a string keeps in place).
struct CacheKeyRef {
    std::string_view text;
    const Font& font;
    const TextLayoutOptions& options;
};

std::size_t hashKey(std::string_view text, const Font& font, const TextLayoutOptions& options) {
    std::size_t h = std::hash<std::string_view>()(text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>()(&font.family()));  // one family is kept once
    mix(static_cast<std::size_t>(font.weight()));
    mix(static_cast<std::size_t>(font.style()));
    mix(std::hash<double>()(font.pointSize()));
    mix(std::hash<double>()(options.width));
    mix(static_cast<std::size_t>(options.maxLines));
    mix(static_cast<std::size_t>(options.lineBreakMode));
    mix(static_cast<std::size_t>(options.alignment));
    mix(std::hash<double>()(options.lineSpacing));
    return h;
}

// The recency list owns each key and its measurement; the index holds positions in that list,
// so a key (its text and the font's family name) is stored once.
using CacheEntries = std::list<std::pair<CacheKey, TextMetrics>>;
using CachePosition = CacheEntries::iterator;

struct CacheKeyHash {
    using is_transparent = void;
    std::size_t operator()(CachePosition p) const {
        const CacheKey& k = p->first;
        return hashKey(k.text, k.font, k.options);
    }
    std::size_t operator()(const CacheKeyRef& k) const { return hashKey(k.text, k.font, k.options); }
};

struct CacheKeyEqual {
    using is_transparent = void;
    bool operator()(CachePosition a, CachePosition b) const { return a->first == b->first; }
    bool operator()(const CacheKeyRef& a, CachePosition b) const {
        const CacheKey& k = b->first;
        return a.text == k.text && a.font == k.font && a.options == k.options;
    }
    bool operator()(CachePosition a, const CacheKeyRef& b) const { return (*this)(b, a); }
};

}  // namespace

PangoFontDescription* newPangoFontDescription(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.family().c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(static_cast<int>(font.weight())));
    pango_font_description_set_style(
        d, font.style() == FontStyle::Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // One point is one device unit: the renderer scales the whole surface.
    pango_font_description_set_absolute_size(d, font.pointSize() * PANGO_SCALE);
    return d;
}

PangoContext* newMeasuringPangoContext() {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* ctx = pango_font_map_create_context(map);
    g_object_unref(map);  // the context keeps it
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(ctx, fo);
    cairo_font_options_destroy(fo);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
    return ctx;
}

void configurePangoLayout(PangoLayout* layout, std::string_view text, const Font& font,
                          const TextLayoutOptions& options) {
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoFontDescription* d = newPangoFontDescription(font);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    PangoAttrList* list = pango_attr_list_new();
    pango_attr_list_insert(list, newNoHyphensAttribute());
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    applyOptions(layout, options, std::nullopt);
}

void configurePangoLayout(PangoLayout* layout, const AttributedString& text, const Font& defaultFont,
                          const TextLayoutOptions& options, PangoLayoutUse use) {
    const bool drawing = use == PangoLayoutUse::Drawing;
    // UTF-16 index -> UTF-8 byte offset, for Pango's byte-indexed attributes.
    const std::u16string& u16 = text.utf16();
    std::vector<unsigned> byteAt(u16.size() + 1, 0);
    std::string utf8;
    utf8.reserve(u16.size() * 3);
    for (std::size_t i = 0; i < u16.size();) {
        byteAt[i] = static_cast<unsigned>(utf8.size());
        std::size_t n = (u16[i] >= 0xD800 && u16[i] <= 0xDBFF && i + 1 < u16.size()) ? 2 : 1;
        if (n == 2) byteAt[i + 1] = static_cast<unsigned>(utf8.size());
        utf8 += utf16ToUtf8(std::u16string_view(u16).substr(i, n));
        i += n;
    }
    byteAt[u16.size()] = static_cast<unsigned>(utf8.size());
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    // The layout's own font is the first font a run names: most texts are set in one font, and
    // Pango then has no font attribute to apply while it itemizes them. Stretches in another font,
    // or in none (the default), get one attribute each. A text ending in a line break keeps the
    // default as the layout's font: the empty line after the break is measured in it.
    const Font* base = &defaultFont;
    if (!u16.empty()) {
        const char16_t last = u16.back();
        const bool endsInBreak = last == u'\n' || last == u'\r' || last == u'\u2028' || last == u'\u2029';
        if (!endsInBreak) {
            text.enumerateRuns([&](Range, const TextAttributes& a) {
                if (a.font && base == &defaultFont) base = &*a.font;
            });
        }
    }
    PangoFontDescription* d = newPangoFontDescription(*base);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);

    PangoAttrList* list = pango_attr_list_new();
    pango_attr_list_insert(list, newNoHyphensAttribute());
    std::optional<ParagraphStyle> para;
    // Pango starts a new item, shaped on its own, wherever an attribute starts or ends, even
    // between two runs in one font: a font attribute spans each stretch of one font, not a run.
    const Font* stretchFont = base;
    unsigned stretchStart = 0;
    auto endStretch = [&](unsigned end) {
        if (*stretchFont == *base || stretchStart == end) return;
        PangoFontDescription* fd = newPangoFontDescription(*stretchFont);
        PangoAttribute* attr = pango_attr_font_desc_new(fd);
        pango_font_description_free(fd);
        attr->start_index = stretchStart;
        attr->end_index = end;
        pango_attr_list_insert(list, attr);
    };
    text.enumerateRuns([&](Range r, const TextAttributes& a) {
        unsigned s = byteAt[r.location], e = byteAt[r.end()];
        auto insert = [&](PangoAttribute* attr) {
            attr->start_index = s;
            attr->end_index = e;
            pango_attr_list_insert(list, attr);
        };
        if (const Font& font = a.font ? *a.font : defaultFont; !(font == *stretchFont)) {
            endStretch(s);
            stretchFont = &font;
            stretchStart = s;
        }
        if (drawing && a.foregroundColor) {
            auto c16 = [](double v) {
                return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
            };
            insert(pango_attr_foreground_new(c16(a.foregroundColor->r), c16(a.foregroundColor->g),
                                             c16(a.foregroundColor->b)));
            insert(pango_attr_foreground_alpha_new(c16(a.foregroundColor->a)));
        }
        if (drawing && a.backgroundColor) {
            auto c16 = [](double v) {
                return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
            };
            insert(pango_attr_background_new(c16(a.backgroundColor->r), c16(a.backgroundColor->g),
                                             c16(a.backgroundColor->b)));
            insert(pango_attr_background_alpha_new(c16(a.backgroundColor->a)));
        }
        if (a.customValue(kKeepTogetherAttributeName)) insert(pango_attr_allow_breaks_new(FALSE));
        if (a.attachment) {
            const Rect& b = a.attachment->bounds;
            PangoRectangle logical{0,
                                   static_cast<int>(std::lround(-(b.origin.y + b.size.height) * PANGO_SCALE)),
                                   static_cast<int>(std::lround(b.size.width * PANGO_SCALE)),
                                   static_cast<int>(std::lround(b.size.height * PANGO_SCALE))};
            insert(pango_attr_shape_new(&logical, &logical));
        }
        // Pango keeps one paragraph setting per layout: the first run's style rules.
        if (a.paragraphStyle && !para) para = a.paragraphStyle;
    });
    endStretch(byteAt[u16.size()]);
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    applyOptions(layout, options, para);
}

struct TextMeasurer::Impl {
    std::mutex mutex;
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    // A few fonts at most, asked for on every wrapped text's layout: a scan beats building a key.
    std::vector<std::pair<Font, FontMetrics>> fontMetrics;

    std::size_t capacity = 4096;
    CacheEntries lru;  // most recently used first
    std::unordered_set<CachePosition, CacheKeyHash, CacheKeyEqual> index;
    std::uint64_t hits = 0;
    std::uint64_t layouts = 0;

    TextMetrics readLayout(const TextLayoutOptions& o) {
        TextMetrics m;
        int total = pango_layout_get_line_count(layout);
        m.totalLineCount = total;
        m.firstBaseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
        int keep = (o.maxLines > 0 && total > o.maxLines) ? o.maxLines : total;
        if (keep < total) m.truncated = true;
        if (keep == total) {
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            m.size = {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
            m.lineCount = total;
            return m;
        }
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        int line = 0, bottom = 0, widest = 0;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            widest = std::max(widest, logical.width);
            bottom = logical.y + logical.height;
        } while (++line < keep && pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        m.size = {widest / double(PANGO_SCALE), bottom / double(PANGO_SCALE)};
        m.lineCount = keep;
        return m;
    }

    void freshLayout() {
        ++layouts;
        if (layout) g_object_unref(layout);
        layout = pango_layout_new(context);
    }

    // Measuring keeps every line so that the full line count is known; the kept
    // lines are cut in readLayout, and an ellipsis never widens a line.
    void unclip() {
        pango_layout_set_height(layout, -1);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    }
};

TextMeasurer& TextMeasurer::shared() {
    static TextMeasurer* instance = new TextMeasurer();  // never released
    return *instance;
}

TextMeasurer::TextMeasurer() : impl_(std::make_unique<Impl>()) {
    detail::linkLeakSuppressions();
    impl_->context = newMeasuringPangoContext();
}

TextMeasurer::~TextMeasurer() {
    if (impl_->layout) g_object_unref(impl_->layout);
    g_object_unref(impl_->context);
}

TextMetrics TextMeasurer::measure(std::string_view text, const Font& font, const TextLayoutOptions& options) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->capacity > 0) {
        auto found = impl_->index.find(CacheKeyRef{text, font, options});
        if (found != impl_->index.end()) {
            ++impl_->hits;
            // Splicing keeps the node, so the position the index holds stays valid.
            impl_->lru.splice(impl_->lru.begin(), impl_->lru, *found);
            return (*found)->second;
        }
    }
    impl_->freshLayout();
    configurePangoLayout(impl_->layout, text, font, options);
    impl_->unclip();
    TextMetrics m = impl_->readLayout(options);
    if (impl_->capacity > 0) {
        impl_->lru.emplace_front(CacheKey{std::string(text), font, options}, m);
        impl_->index.insert(impl_->lru.begin());
        while (impl_->lru.size() > impl_->capacity) {
            impl_->index.erase(std::prev(impl_->lru.end()));
            impl_->lru.pop_back();
        }
    }
    return m;
}

TextMetrics TextMeasurer::measure(const AttributedString& text, const Font& defaultFont,
                                  const TextLayoutOptions& options) {
    std::lock_guard lock(impl_->mutex);
    impl_->freshLayout();
    configurePangoLayout(impl_->layout, text, defaultFont, options, PangoLayoutUse::Measuring);
    impl_->unclip();
    return impl_->readLayout(options);
}

FontMetrics TextMeasurer::fontMetrics(const Font& font) {
    std::lock_guard lock(impl_->mutex);
    for (const auto& [known, metrics] : impl_->fontMetrics)
        if (known == font) return metrics;
    PangoFontDescription* d = newPangoFontDescription(font);
    PangoFontMetrics* pm = pango_context_get_metrics(impl_->context, d, nullptr);
    FontMetrics m;
    m.ascender = pango_font_metrics_get_ascent(pm) / double(PANGO_SCALE);
    m.descender = -pango_font_metrics_get_descent(pm) / double(PANGO_SCALE);
    m.lineHeight = m.ascender - m.descender;
    pango_font_metrics_unref(pm);
    pango_font_description_free(d);
    impl_->fontMetrics.emplace_back(font, m);
    return m;
}

void TextMeasurer::setCacheCapacity(std::size_t entries) {
    std::lock_guard lock(impl_->mutex);
    impl_->capacity = entries;
    if (entries == 0) {
        impl_->index.clear();
        impl_->lru.clear();
    }
}

void TextMeasurer::clearCache() {
    std::lock_guard lock(impl_->mutex);
    impl_->index.clear();
    impl_->lru.clear();
}

std::uint64_t TextMeasurer::cacheHitsForTesting() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->hits;
}

std::uint64_t TextMeasurer::layoutsForTesting() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->layouts;
}

}  // namespace gfx
