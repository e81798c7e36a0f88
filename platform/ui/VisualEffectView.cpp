/*
 * Gives each blur style its name and tint, and keeps one content view, made at construction and
 * attached in setUp, filling the effect view's bounds.
 */
#include "ui/VisualEffectView.h"

namespace ui {

std::string_view toString(BlurEffectStyle style) {
    switch (style) {
        case BlurEffectStyle::ExtraLight:
            return "extraLight";
        case BlurEffectStyle::Light:
            return "light";
        case BlurEffectStyle::Dark:
            return "dark";
    }
    // Only a value outside the enum gets here, and it reads as Light, as in tint().
    return "light";
}

Color BlurEffect::tint() const {
    switch (style) {
        case BlurEffectStyle::ExtraLight:
            return Color::white(0.97, 0.8);
        case BlurEffectStyle::Light:
            return Color::white(1, 0.3);
        case BlurEffectStyle::Dark:
            return Color::white(0.11, 0.73);
    }
    return Color::white(1, 0.3);
}

VisualEffectView::VisualEffectView(std::optional<BlurEffect> effect, Rect frame)
    : View(frame), effect_(effect), contentView_(ui::make<View>(Rect(Point{0, 0}, frame.size))) {}

void VisualEffectView::setUp() {
    View::setUp();
    addSubview(contentView_);
}

void VisualEffectView::layoutSubviews() {
    // bounds rather than frame, since the content view is placed in this view's own coordinates.
    contentView_->setFrame(bounds());
}

}  // namespace ui
