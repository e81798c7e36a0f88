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

const std::shared_ptr<View>& VisualEffectView::contentView() {
    // Added on first use: shared_from_this() is not available in the constructor.
    if (!built_) {
        built_ = true;
        addSubview(contentView_);
    }
    return contentView_;
}

void VisualEffectView::layoutSubviews() {
    contentView()->setFrame(bounds());
}

}  // namespace ui
