/*
 * Builds bar items and keeps each one in step with the view a bar shows for it. The bar reports
 * that view through setShownView; the item holds it weakly and passes later changes of identifier
 * or enabled state on to it. A tap reaches the item's action through trigger.
 */
#include "ui/BarButtonItem.h"

#include "ui/Control.h"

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

void BarButtonItem::setAccessibilityIdentifier(std::string id) {
    accessibilityIdentifier_ = std::move(id);
    if (customView) customView->setAccessibilityIdentifier(accessibilityIdentifier_);
    if (auto shown = shownView_.lock()) shown->setAccessibilityIdentifier(accessibilityIdentifier_);
}

void BarButtonItem::setShownView(const std::shared_ptr<View>& view) {
    shownView_ = view;
    // An item without an identifier leaves the one the view already has.
    if (view && !accessibilityIdentifier_.empty()) view->setAccessibilityIdentifier(accessibilityIdentifier_);
}

void BarButtonItem::setEnabled(bool on) {
    enabled = on;
    auto shown = shownView_.lock();
    // A shown view that is not a Control is left alone too; for it only the item's own flag
    // changes.
    if (shown && shown != customView)
        if (auto control = std::dynamic_pointer_cast<Control>(shown)) control->setEnabled(on);
}

void BarButtonItem::trigger() {
    if (!enabled || !action) return;
    auto self = shared_from_this();
    // The action runs from a copy, so it may replace or clear the item's action while it runs;
    // self likewise keeps the item alive if the action drops its last owner.
    auto a = action;
    a(*this);
}

}  // namespace ui
