/*
 * Keeps a label's text in one of two stores, plain or attributed, and sizes it through the shared
 * text measurer. Sizes are worked out afresh on each call, so a changed font or text needs no
 * cache cleared.
 */
#include "ui/Label.h"

#include <cmath>

#include "graphics/TextMeasurer.h"

namespace ui {

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

std::string Label::text() const {
    return attributedText_ ? attributedText_->string() : text_;
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    attributedText_.reset();
    setNeedsDisplay();
}

void Label::setAttributedText(std::optional<gfx::AttributedString> text) {
    attributedText_ = std::move(text);
    text_.clear();
    setNeedsDisplay();
}

void Label::setFont(gfx::Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}

Size Label::sizeThatFits(Size size) const {
    gfx::TextLayoutOptions o;
    // A width of zero or less means no limit was given, so the preferred maximum stands in.
    o.width = size.width > 0 ? size.width : preferredMaxWidth_;
    o.maxLines = lines_;
    o.lineBreakMode = lineBreak_;
    o.alignment = alignment_;
    auto& m = gfx::TextMeasurer::shared();
    gfx::TextMetrics r = attributedText_ ? m.measure(*attributedText_, font_, o) : m.measure(text_, font_, o);
    if (text().empty()) return {0, 0};
    return {std::ceil(r.size.width), std::ceil(r.size.height)};
}

double Label::effectiveFontSize() const {
    if (!shrink_ || lines_ != 1 || bounds().size.width <= 0) return font_.pointSize();
    double width = gfx::TextMeasurer::shared().width(text(), font_);
    if (width <= bounds().size.width) return font_.pointSize();
    // The minimum scale is a floor: 17 points, text 200 wide in 100, gives 8.5, or 13.6 with a
    // minimum of 0.8.
    double scale = std::max(minScale_ > 0 ? minScale_ : 0.0, bounds().size.width / width);
    return font_.pointSize() * scale;
}

}  // namespace ui
