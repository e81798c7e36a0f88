// A node that shows attributed text: measured through the one text measurer
// (what is measured is what the renderer draws), at most a number of lines,
// truncated with a token, and with tappable links: runs carrying one of the
// link attribute names. Taps are hit-tested on the glyph positions Pango gives
// for the text as laid out in the node's bounds. Text nodes take no touches
// until user interaction is enabled. Main thread for touches and the view.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "graphics/AttributedString.h"
#include "graphics/Font.h"
#include "graphics/TextMeasurer.h"
#include "nodes/ControlNode.h"
#include "nodes/detail/RecentList.h"

namespace nodes {

class TextNode;

// A link under a point: the attribute's name, its value and the whole run it covers (UTF-16).
struct TextLink {
    std::string attributeName;
    nlohmann::json value;
    gfx::Range range;
    friend bool operator==(const TextLink&, const TextLink&) = default;
};

class TextNodeDelegate {
public:
    virtual ~TextNodeDelegate() = default;
    // Whether a touch on this link is taken as a link tap (default: yes).
    virtual bool shouldHighlightLink(TextNode& /*node*/, const std::string& /*attributeName*/,
                                     const nlohmann::json& /*value*/, Point /*point*/) {
        return true;
    }
    virtual void tappedLink(TextNode& /*node*/, const nlohmann::json& /*value*/,
                            const std::string& /*attributeName*/, Point /*point*/, gfx::Range /*range*/) {}
};

class TextNode : public ControlNode {
public:
    TextNode();
    static std::shared_ptr<TextNode> make() { return ui::make<TextNode>(); }
    std::string className() const override { return "TextNode"; }

    const gfx::AttributedString& attributedText() const { return text_; }
    void setAttributedText(gfx::AttributedString text);
    // The font of runs that name none.
    const gfx::Font& defaultFont() const { return defaultFont_; }
    void setDefaultFont(gfx::Font font);
    int maximumNumberOfLines() const { return maxLines_; }  // 0: as many as needed
    void setMaximumNumberOfLines(int lines);
    // How the last kept line ends when the text does not fit (tail truncation by default).
    gfx::LineBreakMode truncationMode() const { return truncationMode_; }
    void setTruncationMode(gfx::LineBreakMode mode);
    // Shown at the end of a text cut at its line limit (default "…").
    const gfx::AttributedString& truncationAttributedText() const;
    void setTruncationAttributedText(gfx::AttributedString token);

    const std::vector<std::string>& linkAttributeNames() const { return linkNames_; }
    void setLinkAttributeNames(std::vector<std::string> names) { linkNames_ = std::move(names); }
    std::shared_ptr<TextNodeDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextNodeDelegate> delegate) { delegate_ = std::move(delegate); }

    // The text as drawn at `width`: the attributed text, or its head followed by the
    // truncation token when it was cut at the line limit.
    gfx::AttributedString displayedText(double width) const;
    // The metrics of the text laid out `width` wide with the node's settings, as its layout at
    // that width finds them; the measurement is kept for that layout.
    gfx::TextMetrics metricsForWidth(double width);
    // Of the text at the width of the layout calculated last.
    bool isTruncated() const { return lastMetrics().truncated; }
    int lineCount() const { return lastMetrics().lineCount; }

    // The touched link drawn highlighted while the finger is down, where highlight drawing is
    // allowed (DisplayNode::setAllowsHighlightDrawing on this node or an ancestor).
    const std::optional<gfx::Range>& highlightedLinkRange() const;
    static gfx::Color linkHighlightColor() { return gfx::Color::rgba(0, 0, 0, 0.15); }

    // The link under `point` (in the node's bounds), if any.
    std::optional<TextLink> linkAtPoint(Point point) const;
    // Every link of the text as drawn, with the rect of its first line; only links that
    // linkAtPoint finds again at that rect's centre (a link cut off by truncation has none).
    std::vector<ui::TextLinkArea> linkAreas() const override;

    void touchesBegan(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;

protected:
    LayoutPtr calculateLeafLayout(const SizeRange& range) override;
    void addContentViews(ui::View& view) override;
    void didUnload() override {
        ControlNode::didUnload();
        label_.reset();
    }
    void applyToView(ui::View& view) override;
    std::size_t contentViewCount() const override { return 1; }
    void layoutDidFinish() override;

private:
    gfx::TextLayoutOptions optionsFor(double width, int maxLines) const;
    const gfx::TextMetrics& measuredAt(double width) const;
    const gfx::TextMetrics& lastMetrics() const;
    bool customToken() const;
    void setHighlightedLink(std::optional<gfx::Range> range);

    gfx::AttributedString text_;
    gfx::Font defaultFont_ = gfx::Font::systemFont(12);
    int maxLines_ = 0;
    gfx::LineBreakMode truncationMode_ = gfx::LineBreakMode::TruncatingTail;
    // None: the default token, which every text node shares rather than holding a copy.
    std::optional<gfx::AttributedString> truncationText_;
    std::vector<std::string> linkNames_;
    std::weak_ptr<TextNodeDelegate> delegate_;
    // The last layout's metrics, or, where that layout's size was given, the width to measure
    // them at when they are asked for.
    mutable gfx::TextMetrics lastMetrics_;
    mutable std::optional<double> unmeasuredWidth_;
    mutable detail::RecentList<std::pair<double, gfx::TextMetrics>, 4> measuredByWidth_;  // the last widths
    // What a finger on a link holds. Made on the first touch of a link: most text nodes never see
    // one, and leaving it out keeps a node small enough for the allocator's quick path.
    struct LinkTouch {
        std::optional<TextLink> active;
        std::optional<gfx::Range> highlighted;
    };
    LinkTouch& linkTouch();
    std::unique_ptr<LinkTouch> linkTouch_;
    std::shared_ptr<ui::View> label_;
};

}  // namespace nodes
