/*
 * Shows the hint through a label made on first need and kept in step with the text, colour and
 * font by refresh(). Until that label exists refresh() does nothing, so a colour set earlier is
 * stored and applied when the label is made. layoutSubviews then fits the label inside the insets.
 */
#include "ui/PlaceholderTextView.h"

#include <algorithm>
#include <cmath>

#include "foundation/RunLoop.h"

namespace ui {

PlaceholderTextView::PlaceholderTextView(Rect frame) : TextView(frame) {}

std::shared_ptr<Label> PlaceholderTextView::placeholderLabel() {
    if (!label_) {
        label_ = ui::make<Label>();
        label_->setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
        label_->setUserInteractionEnabled(false);
        label_->setAccessibilityIdentifier("placeholderTextView.placeholder");
        addSubview(label_);
        refresh();
    }
    return label_;
}

void PlaceholderTextView::setPlaceholder(std::string placeholder) {
    VELMOR_ASSERT_MAIN_THREAD();
    placeholder_ = std::move(placeholder);
    (void)placeholderLabel();
    refresh();
}

void PlaceholderTextView::setPlaceholderColor(Color color) {
    placeholderColor_ = color;
    refresh();
}

void PlaceholderTextView::textDidChange() {
    refresh();
}

void PlaceholderTextView::refresh() {
    if (!label_) return;
    label_->setText(placeholder_);
    label_->setTextColor(placeholderColor_);
    label_->setFont(font());
    label_->setHidden(!isShowingPlaceholder());
    setNeedsLayout();
}

void PlaceholderTextView::layoutSubviews() {
    TextView::layoutSubviews();
    if (!label_) return;
    double width = std::max(0.0, bounds().size.width - 2 * kInset);
    // The placeholder keeps to the lines the view shows, its last line cut with "…", so a
    // one-line input never shows half a hint.
    const double lineHeight = font().lineHeight();
    const double room = bounds().size.height - 2 * kInset;
    // The extra 1 forgives a height that falls just short: room 39.5 with lines of 20 gives 40.5 /
    // 20 and so 2 lines, not 1. A view too low for even one line still gets one.
    const int lines = lineHeight > 0 ? std::max(1, static_cast<int>(std::floor((room + 1) / lineHeight))) : 0;
    label_->setNumberOfLines(lines);
    auto fit = label_->sizeThatFits(Size{width, 0});
    label_->setFrame(Rect(kInset, kInset, width, fit.height));
}

}  // namespace ui
