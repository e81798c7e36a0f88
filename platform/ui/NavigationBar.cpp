#include "ui/NavigationBar.h"

namespace ui {

NavigationBar::NavigationBar() : View(Rect(0, 20, 375, 44)) {
    const auto& a = Appearance::shared().navigationBar;
    if (a.tintColor) setTintColor(a.tintColor);
    barTintColor = a.barTintColor;
    if (a.translucent) translucent = *a.translucent;
    titleTextAttributes = a.titleTextAttributes;
    backgroundImage = a.backgroundImage;
    shadowImage = a.shadowImage;
    backIndicatorImage = a.backIndicatorImage;
    backIndicatorTransitionMaskImage = a.backIndicatorTransitionMaskImage;
    backButton_ = ui::make<Button>(Rect(8, 0, 44, 44));
    backButton_->setAccessibilityIdentifier("navigation.back");
    backButton_->setHidden(true);
    titleLabel_ = ui::make<Label>();
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setFont(titleTextAttributes.font.value_or(gfx::Font::boldSystemFont(17)));
    titleLabel_->setTextColor(titleTextAttributes.color.value_or(Color::black()));
}

void NavigationBar::setUp() {
    View::setUp();
    addSubview(titleLabel_);
    addSubview(backButton_);
    // The button may outlive the bar (anyone can hold it): it holds the bar weakly.
    backButton_->addTarget(this, &NavigationBar::backTapped, ControlEvent::TouchUpInside);
}

void NavigationBar::backTapped() {
    if (onBack) onBack();
}

std::shared_ptr<View> NavigationBar::viewFor(const std::shared_ptr<BarButtonItem>& item) {
    if (item->isSpace()) return nullptr;
    if (item->customView) return item->customView;
    auto b = ui::make<Button>(Rect(0, 0, 44, 44), ButtonType::System);
    if (item->title) b->setTitle(*item->title);
    if (item->image) b->setImage(item->image);
    if (auto tint = item->effectiveTintColor()) b->setTintColor(tint);
    b->setEnabled(item->enabled);
    b->setTag(item->tag);
    std::weak_ptr<BarButtonItem> weak = item;
    b->addAction(
        [weak](Control&) {
            if (auto i = weak.lock()) i->trigger();
        },
        ControlEvent::TouchUpInside);
    return b;
}

void NavigationBar::showItem(const NavigationItem* top, const NavigationItem* previous) {
    for (auto& v : leftViews_) v->removeFromSuperview();
    for (auto& v : rightViews_) v->removeFromSuperview();
    if (titleView_) titleView_->removeFromSuperview();
    leftViews_.clear(), rightViews_.clear(), titleView_.reset();
    leftItems_ = top ? top->leftBarButtonItems : BarButtonItems{};
    rightItems_ = top ? top->rightBarButtonItems : BarButtonItems{};
    for (const auto& i : leftItems_) {
        if (auto v = viewFor(i)) leftViews_.push_back(v), addSubview(v);
    }
    for (const auto& i : rightItems_) {
        if (auto v = viewFor(i)) rightViews_.push_back(v), addSubview(v);
    }
    bool showBack = top && previous && !top->hidesBackButton &&
                    (leftItems_.empty() || top->leftItemsSupplementBackButton);
    backButton_->setHidden(!showBack);
    if (showBack) {
        auto back = previous->backBarButtonItem;
        std::string title =
            back ? back->title.value_or("") : (previous->title.empty() ? "Back" : previous->title);
        backButton_->setTitle(title);
        backButton_->setImage(backIndicatorImage);
        // Read when the button shows, as the platform applies the proxy to the next bar items.
        const auto shift = Appearance::shared().barButtonItem.backButtonTitlePositionAdjustment;
        backButton_->setTitleEdgeInsets({shift.height, shift.width, -shift.height, -shift.width});
    }
    titleView_ = top ? top->titleView : nullptr;
    if (titleView_) addSubview(titleView_);
    titleLabel_->setText(top && !titleView_ ? top->title : "");
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    double w = bounds().width(), h = bounds().height();
    double x = backButton_->isHidden() ? 8 : 52;
    auto place = [&](const std::shared_ptr<View>& v, double& cursor, bool fromLeft) {
        Size s = v->bounds().size.isEmpty() ? Size{44, 44} : v->bounds().size;
        double left = fromLeft ? cursor : cursor - s.width;
        v->setFrame(Rect(left, (h - s.height) / 2, s.width, s.height));
        cursor = fromLeft ? cursor + s.width + 8 : cursor - s.width - 8;
    };
    for (auto& v : leftViews_) place(v, x, true);
    double right = w - 8;
    for (auto& v : rightViews_) place(v, right, false);
    Size title = titleLabel_->sizeThatFits({0, 0});
    titleLabel_->setFrame(Rect((w - title.width) / 2, (h - title.height) / 2, title.width, title.height));
    if (titleView_) {
        Size s = titleView_->bounds().size;
        titleView_->setFrame(Rect((w - s.width) / 2, (h - s.height) / 2, s.width, s.height));
    }
}

}  // namespace ui
