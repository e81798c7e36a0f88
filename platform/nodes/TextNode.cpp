#include "nodes/TextNode.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <pango/pango.h>

#include "graphics/PangoText.h"
#include "nodes/detail/NodeViews.h"
#include "ui/Label.h"

namespace nodes {

namespace {

// Hit testing lays the text out again with the measurer's settings; one context, serialised.
struct HitTestContext {
    std::mutex mutex;
    PangoContext* context = gfx::newMeasuringPangoContext();
};
HitTestContext& hitTestContext() {
    static auto* c = new HitTestContext();  // never released, like the measurer's
    return *c;
}

// A text laid out as the hit test reads it, on the hit-test context (whose lock the maker holds
// while it lives), placed as the label draws it: centred vertically in the bounds.
struct HitLayout {
    PangoLayout* layout;
    double top;     // where the text's first line starts in the bounds
    double height;  // of the laid-out text
    HitLayout(PangoLayout* laidOut, double topInBounds, double textHeight)
        : layout(laidOut), top(topInBounds), height(textHeight) {}
    HitLayout(const HitLayout&) = delete;
    HitLayout& operator=(const HitLayout&) = delete;
    ~HitLayout() { g_object_unref(layout); }
};

HitLayout layOutForHitTest(PangoContext* context, const gfx::AttributedString& shown, const gfx::Font& font,
                           const gfx::TextLayoutOptions& options, double boundsHeight) {
    PangoLayout* layout = pango_layout_new(context);
    gfx::configurePangoLayout(layout, shown, font, options, gfx::PangoLayoutUse::Measuring);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    const double height = h / double(PANGO_SCALE);
    return HitLayout(layout, (boundsHeight - height) / 2, height);
}

double ceilPoint(double v) {
    return std::ceil(v - 1e-9);
}

// What the measurer lays out on unwrapped lines.
bool unbounded(double width) {
    return !std::isfinite(width) || width <= 0;
}

// Whether a measurement on unwrapped lines, none of them cut, holds at `width` too: every
// line is narrower than the width by a margin, so wrapping there breaks none.
bool fitsUnwrapped(const gfx::TextMetrics& m, double width) {
    constexpr double kMargin = 0.5;
    return !unbounded(width) && !m.truncated && m.lineCount == m.totalLineCount &&
           m.size.width + kMargin <= width;
}

// UTF-8 byte offset -> UTF-16 index, for the text configurePangoLayout builds.
std::size_t utf16IndexForByte(const std::u16string& u16, int byte) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < u16.size();) {
        const char16_t c = u16[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < u16.size();
        const std::size_t len = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (static_cast<std::size_t>(byte) < bytes + len) return i;
        bytes += len;
        i += pair ? 2 : 1;
    }
    return u16.size();
}

// UTF-16 index -> UTF-8 byte offset, the inverse of utf16IndexForByte.
int byteForUtf16Index(const std::u16string& u16, std::size_t index) {
    int bytes = 0;
    for (std::size_t i = 0; i < u16.size() && i < index;) {
        const char16_t c = u16[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < u16.size();
        bytes += pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        i += pair ? 2 : 1;
    }
    return bytes;
}

}  // namespace

TextNode::TextNode() {
    setUserInteractionEnabled(false);
}

void TextNode::setAttributedText(gfx::AttributedString text) {
    if (text == text_) return;
    text_ = std::move(text);
    measuredByWidth_.clear();
    setNeedsLayout();
    refreshView();
}

void TextNode::setDefaultFont(gfx::Font font) {
    defaultFont_ = std::move(font);
    measuredByWidth_.clear();
    setNeedsLayout();
    refreshView();
}

void TextNode::setMaximumNumberOfLines(int lines) {
    lines = std::max(0, lines);
    if (lines == maxLines_) return;
    maxLines_ = lines;
    // A measurement that kept every line holds for any limit that keeps them all too.
    measuredByWidth_.eraseIf([lines](const auto& entry) {
        const gfx::TextMetrics& m = entry.second;
        return m.truncated || m.lineCount != m.totalLineCount || (lines > 0 && m.totalLineCount > lines);
    });
    setNeedsLayout();
    refreshView();
}

void TextNode::setTruncationMode(gfx::LineBreakMode mode) {
    truncationMode_ = mode;
    measuredByWidth_.clear();
    setNeedsLayout();
    refreshView();
}

void TextNode::setTruncationAttributedText(gfx::AttributedString token) {
    truncationText_ = std::move(token);
    measuredByWidth_.clear();
    setNeedsLayout();
    refreshView();
}

gfx::TextLayoutOptions TextNode::optionsFor(double width, int maxLines) const {
    gfx::TextLayoutOptions o;
    o.width = std::isfinite(width) ? width : 0;
    o.maxLines = maxLines;
    o.lineBreakMode = truncationMode_;
    return o;
}

const gfx::AttributedString& TextNode::truncationAttributedText() const {
    static const gfx::AttributedString* const standard = new gfx::AttributedString("\u2026");
    return truncationText_ ? *truncationText_ : *standard;
}

bool TextNode::customToken() const {
    return truncationText_ && truncationText_->string() != "\u2026";
}

gfx::AttributedString TextNode::displayedText(double width) const {
    if (maxLines_ <= 0 || !customToken() || text_.empty()) return text_;
    auto& m = gfx::TextMeasurer::shared();
    auto fits = [&](const gfx::AttributedString& s) {
        return m.measure(s, defaultFont_, optionsFor(width, 0)).totalLineCount <= maxLines_;
    };
    if (fits(text_)) return text_;
    // The longest head that still leaves room for the token on the last kept line.
    const auto& u16 = text_.utf16();
    std::size_t lo = 0, hi = u16.size();
    auto headWithToken = [&](std::size_t n) {
        auto s = text_.attributedSubstring({0, n});
        s.append(*truncationText_);
        return s;
    };
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        if (fits(headWithToken(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    // Never split a surrogate pair.
    if (lo > 0 && lo < u16.size() && u16[lo - 1] >= 0xD800 && u16[lo - 1] <= 0xDBFF) --lo;
    return headWithToken(lo);
}

gfx::TextMetrics TextNode::metricsForWidth(double width) {
    if (text_.empty()) return {};
    return measuredAt(width);
}

const gfx::TextMetrics& TextNode::measuredAt(double width) const {
    // A stack asks a text for its size several times in one pass (its natural size, then the
    // room it is given), with ranges that differ only in what the text does not read: the
    // metrics depend on the width alone, so each width is measured once until the text changes.
    const auto known = std::find_if(measuredByWidth_.begin(), measuredByWidth_.end(),
                                    [&](const auto& entry) { return entry.first == width; });
    if (known != measuredByWidth_.end()) return known->second;
    const auto unwrapped = std::find_if(measuredByWidth_.begin(), measuredByWidth_.end(),
                                        [](const auto& entry) { return unbounded(entry.first); });
    gfx::TextMetrics m;
    if (unwrapped != measuredByWidth_.end() && fitsUnwrapped(unwrapped->second, width)) {
        // The natural size comes first: when every line of it fits, the text at this width
        // breaks no line, so it lays out as it did unbounded.
        m = unwrapped->second;
    } else if (maxLines_ > 0 && customToken()) {
        const gfx::AttributedString shown = displayedText(width);
        m = gfx::TextMeasurer::shared().measure(shown, defaultFont_, optionsFor(width, maxLines_));
        m.truncated = m.truncated || shown != text_;
    } else {
        m = gfx::TextMeasurer::shared().measure(text_, defaultFont_, optionsFor(width, maxLines_));
    }
    return measuredByWidth_.pushFront({width, m}).second;
}

const gfx::TextMetrics& TextNode::lastMetrics() const {
    if (unmeasuredWidth_) {
        lastMetrics_ = text_.empty() ? gfx::TextMetrics{} : measuredAt(*unmeasuredWidth_);
        unmeasuredWidth_.reset();
    }
    return lastMetrics_;
}

LayoutPtr TextNode::calculateLeafLayout(const SizeRange& range) {
    auto l = std::make_shared<Layout>();
    l->element = weak_from_this();
    unmeasuredWidth_.reset();
    if (text_.empty()) {
        lastMetrics_ = {};
        l->size = range.clamp({});
        l->firstBaseline = l->lastBaseline = 0;
        return l;
    }
    const double width = range.max.width;
    if (range.min == range.max && std::isfinite(width) && std::isfinite(range.max.height)) {
        // A size given in full places the text without measuring it: drawing and hit-testing lay
        // the text out in the node's bounds themselves, and its lines are measured only when
        // asked for. Such a layout carries no baselines (a baseline-aligned stack places the
        // node by its bottom edge, as it does a node without text).
        unmeasuredWidth_ = width;
        l->size = range.max;
        return l;
    }
    auto& measurer = gfx::TextMeasurer::shared();
    const gfx::TextMetrics m = measuredAt(width);
    lastMetrics_ = m;
    l->size = range.clamp({ceilPoint(m.size.width), ceilPoint(m.size.height)});
    l->firstBaseline = m.firstBaseline;
    if (m.lineCount <= 1) {
        l->lastBaseline = m.firstBaseline;
    } else {
        // The last line's baseline sits its font's descent above the bottom.
        gfx::Font last = defaultFont_;
        if (const auto& a = text_.attributesAt(text_.length() - 1); a.font) last = *a.font;
        l->lastBaseline = m.size.height + measurer.fontMetrics(last).descender;
    }
    return l;
}

std::optional<TextLink> TextNode::linkAtPoint(Point point) const {
    if (linkNames_.empty() || text_.empty()) return std::nullopt;
    const Rect b = bounds();
    const gfx::AttributedString shown = displayedText(b.size.width);
    auto& hc = hitTestContext();
    std::size_t index = 0;
    {
        std::lock_guard lock(hc.mutex);
        const HitLayout laid = layOutForHitTest(hc.context, shown, defaultFont_,
                                                optionsFor(b.size.width, maxLines_), b.size.height);
        const double y = point.y - laid.top;
        int byte = 0, trailing = 0;
        const bool inside =
            y >= 0 && y < laid.height &&
            pango_layout_xy_to_index(laid.layout, static_cast<int>(std::lround(point.x * PANGO_SCALE)),
                                     static_cast<int>(std::lround(y * PANGO_SCALE)), &byte, &trailing);
        if (!inside) return std::nullopt;
        index = utf16IndexForByte(shown.utf16(), byte);
    }
    if (index >= shown.length()) return std::nullopt;
    for (const auto& name : linkNames_) {
        gfx::Range run;
        const nlohmann::json* value = shown.attributesAt(index, &run).customValue(name);
        if (!value) continue;
        // Widen over neighbouring runs that carry the same link.
        gfx::Range range = run;
        while (range.location > 0) {
            gfx::Range prev;
            const auto* v = shown.attributesAt(range.location - 1, &prev).customValue(name);
            if (!v || *v != *value) break;
            range = {prev.location, range.end() - prev.location};
        }
        while (range.end() < shown.length()) {
            gfx::Range next;
            const auto* v = shown.attributesAt(range.end(), &next).customValue(name);
            if (!v || *v != *value) break;
            range.length = next.end() - range.location;
        }
        return TextLink{name, *value, range};
    }
    return std::nullopt;
}

std::vector<ui::TextLinkArea> TextNode::linkAreas() const {
    if (linkNames_.empty() || text_.empty()) return {};
    const Rect b = bounds();
    const gfx::AttributedString shown = displayedText(b.size.width);
    // The links as linkAtPoint sees them: neighbouring runs with the same value make one.
    std::vector<gfx::Range> links;
    for (const auto& name : linkNames_) {
        const nlohmann::json* open = nullptr;
        shown.enumerateRuns([&](gfx::Range run, const gfx::TextAttributes& attributes) {
            const nlohmann::json* value = attributes.customValue(name);
            if (value && open && *value == *open && !links.empty() && links.back().end() == run.location)
                links.back().length += run.length;
            else if (value)
                links.push_back(run);
            open = value;
        });
    }
    std::vector<std::pair<gfx::Range, Rect>> found;
    {
        auto& hc = hitTestContext();
        std::lock_guard lock(hc.mutex);
        // Placed as linkAtPoint reads a point.
        const HitLayout laid = layOutForHitTest(hc.context, shown, defaultFont_,
                                                optionsFor(b.size.width, maxLines_), b.size.height);
        PangoLayout* layout = laid.layout;
        const double dy = laid.top;
        const auto& u16 = shown.utf16();
        for (const auto& range : links) {
            const int start = byteForUtf16Index(u16, range.location);
            const int end = byteForUtf16Index(u16, range.end());
            int lineIndex = 0, x = 0;
            pango_layout_index_to_line_x(layout, start, 0, &lineIndex, &x);
            PangoLayoutLine* line = pango_layout_get_line_readonly(layout, lineIndex);
            if (!line) continue;
            PangoRectangle at{};
            pango_layout_index_to_pos(layout, start, &at);
            int* xRanges = nullptr;
            int count = 0;
            pango_layout_line_get_x_ranges(line, start, std::min(end, line->start_index + line->length),
                                           &xRanges, &count);
            if (count > 0) {
                int left = xRanges[0], right = xRanges[1];
                for (int i = 1; i < count; ++i) {
                    left = std::min(left, xRanges[2 * i]);
                    right = std::max(right, xRanges[2 * i + 1]);
                }
                const double s = PANGO_SCALE;
                found.push_back(
                    {range, Rect{{left / s, dy + at.y / s}, {(right - left) / s, at.height / s}}});
            }
            g_free(xRanges);
        }
    }
    std::vector<ui::TextLinkArea> out;
    for (const auto& [range, rect] : found) {
        const auto at = linkAtPoint(rect.center());
        if (!at || at->range != range || !b.contains(rect.center())) continue;
        out.push_back({shown.substring(range), rect});
    }
    return out;
}

const std::optional<gfx::Range>& TextNode::highlightedLinkRange() const {
    static const std::optional<gfx::Range> none;
    return linkTouch_ ? linkTouch_->highlighted : none;
}

TextNode::LinkTouch& TextNode::linkTouch() {
    if (!linkTouch_) linkTouch_ = std::make_unique<LinkTouch>();
    return *linkTouch_;
}

void TextNode::touchesBegan(const ui::Touch& t) {
    if (linkTouch_) linkTouch_->active.reset();
    if (auto* v = loadedView()) {
        const Point p = t.locationIn(*v);
        if (auto link = linkAtPoint(p)) {
            auto d = delegate();
            if (!d || d->shouldHighlightLink(*this, link->attributeName, link->value, p)) {
                if (highlightDrawingAllowed()) setHighlightedLink(link->range);
                linkTouch().active = std::move(link);
                return;
            }
        }
    }
    ControlNode::touchesBegan(t);
}

void TextNode::touchesEnded(const ui::Touch& t) {
    if (!linkTouch_ || !linkTouch_->active) {
        ControlNode::touchesEnded(t);
        return;
    }
    auto link = std::move(*linkTouch_->active);
    linkTouch_->active.reset();
    setHighlightedLink(std::nullopt);
    auto* v = loadedView();
    if (!v) return;
    const Point p = t.locationIn(*v);
    // A link tap counts only when the finger is still on the same link.
    auto now = linkAtPoint(p);
    if (!now || now->range != link.range || now->attributeName != link.attributeName) return;
    auto self = shared_from_this();
    if (auto d = delegate()) d->tappedLink(*this, link.value, link.attributeName, p, link.range);
}

void TextNode::touchesCancelled(const ui::Touch& t) {
    if (linkTouch_ && linkTouch_->active) {
        linkTouch_->active.reset();
        setHighlightedLink(std::nullopt);
        return;
    }
    ControlNode::touchesCancelled(t);
}

void TextNode::addContentViews(ui::View& view) {
    auto label = ui::make<ui::Label>();
    label->setUserInteractionEnabled(false);
    label_ = label;
    view.insertSubview(label, 0);
}

void TextNode::applyToView(ui::View& view) {
    ControlNode::applyToView(view);
    auto* label = dynamic_cast<ui::Label*>(label_.get());
    if (!label) return;
    label->setFrame(bounds());
    label->setFont(defaultFont_);
    label->setNumberOfLines(maxLines_);
    label->setLineBreakMode(truncationMode_);
    auto shown = displayedText(bounds().size.width);
    if (const auto& highlighted = highlightedLinkRange()) {
        gfx::TextAttributes highlight;
        highlight.backgroundColor = linkHighlightColor();
        shown.addAttributes(*highlighted, highlight);
    }
    label->setAttributedText(std::move(shown));
    // Text never draws past its node, whatever its line limit: the lines the node's frame cannot
    // hold (a name of thousands of characters, a layout that gave it less room) are cut there,
    // not drawn over the rows and bars around it.
    label->setClipsToBounds(true);
}

void TextNode::layoutDidFinish() {
    refreshView();
}

void TextNode::setHighlightedLink(std::optional<gfx::Range> range) {
    if (highlightedLinkRange() == range) return;
    linkTouch().highlighted = range;
    refreshView();
}

}  // namespace nodes
