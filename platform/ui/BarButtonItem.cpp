#include "ui/BarButtonItem.h"

#include "ui/Appearance.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string t, BarButtonItemStyle s, Action a) {
    auto i = std::make_shared<BarButtonItem>();
    i->title = std::move(t), i->style = s, i->action = std::move(a);
    return i;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(gfx::ImagePtr img, BarButtonItemStyle s, Action a) {
    auto i = std::make_shared<BarButtonItem>();
    i->image = std::move(img), i->style = s, i->action = std::move(a);
    return i;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> v) {
    auto i = std::make_shared<BarButtonItem>();
    i->customView = std::move(v);
    return i;
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double w) {
    auto i = std::make_shared<BarButtonItem>();
    i->systemItem = BarButtonSystemItem::FixedSpace, i->width = w;
    return i;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    auto i = std::make_shared<BarButtonItem>();
    i->systemItem = BarButtonSystemItem::FlexibleSpace;
    return i;
}

std::shared_ptr<BarButtonItem> BarButtonItem::system(BarButtonSystemItem item, Action a) {
    auto i = std::make_shared<BarButtonItem>();
    i->systemItem = item, i->action = std::move(a);
    return i;
}

std::optional<gfx::Color> BarButtonItem::effectiveTintColor() const {
    if (tintColor) return tintColor;
    return Appearance::shared().barButtonItem.tintColor;
}

void BarButtonItem::trigger() {
    if (!enabled || !action) return;
    auto self = shared_from_this();
    auto a = action;
    a(*this);
}

}  // namespace ui
