#include "ui/NavigationBar.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// A text item's title keeps this much room on each side within its button.
constexpr double kTitlePadding = 8;
}  // namespace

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

NavigationBar::Translucency& NavigationBar::Translucency::operator=(bool value) {
    if (value == value_) return *this;
    value_ = value;
    if (bar_->onTranslucencyChange) bar_->onTranslucencyChange();
    return *this;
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
    if (item->customView) {
        item->setShownView(item->customView);
        return item->customView;
    }
    auto b = ui::make<Button>(Rect(0, 0, 44, 44), ButtonType::System);
    if (item->title) b->setTitle(*item->title);
    // A bar draws an item's picture in its tint unless the item asks for the picture as it is.
    if (item->image) {
        b->setImage(item->image);
        b->setImageRenderingMode(item->imageRenderingMode == ImageRenderingMode::AlwaysOriginal
                                     ? ImageRenderingMode::AlwaysOriginal
                                     : ImageRenderingMode::AlwaysTemplate);
    }
    if (item->tintColor) b->setTintColor(item->tintColor);
    b->setEnabled(item->enabled);
    b->setTag(item->tag);
    item->setShownView(b);
    // As wide as its title or picture, never narrower than a finger. A title keeps
    // kTitlePadding on each side, so every text item's words end as far from the bar's edge
    // (8 + 8), however long they are; a short one is centred in its 44 points.
    const Size fits = b->sizeThatFits({0, 0});
    const double padding = item->title && !item->title->empty() ? 2 * kTitlePadding : 0;
    b->setFrame(Rect(0, 0, std::max(44.0, std::ceil(fits.width) + padding), 44));
    std::weak_ptr<BarButtonItem> weak = item;
    b->addAction(
        [weak](Control&) {
            if (auto i = weak.lock()) i->trigger();
        },
        ControlEvent::TouchUpInside);
    itemButtons_.emplace_back(b, item);
    return b;
}

void NavigationBar::applyItemTints() {
    // The appearance proxy is read when the buttons are on a window, as the phone applies it
    // to views entering one: a screen that changes the proxy while another leaves is followed.
    const auto proxy = Appearance::shared().barButtonItem.tintColor;
    for (const auto& [button, item] : itemButtons_) {
        auto i = item.lock();
        if (i && !i->tintColor) button->setTintColor(proxy);
        button->setTitleColor(std::nullopt);  // a system button's title takes its tint
    }
}

void NavigationBar::didMoveToWindow() {
    View::didMoveToWindow();
    if (window()) applyItemTints();
}

void NavigationBar::showItem(const NavigationItem* top, const NavigationItem* previous) {
    // A custom view or title view the new item shows too stays where it is: taking it off the
    // bar and back would end its focus (a search field in the title keeps its keyboard).
    const auto keeps = [&](const std::shared_ptr<View>& v) {
        if (!top || !v) return false;
        if (v == top->titleView) return true;
        for (const auto* items : {&top->leftBarButtonItems.get(), &top->rightBarButtonItems.get()})
            for (const auto& i : *items)
                if (i && i->customView == v) return true;
        return false;
    };
    for (auto& v : leftViews_)
        if (!keeps(v)) v->removeFromSuperview();
    for (auto& v : rightViews_)
        if (!keeps(v)) v->removeFromSuperview();
    if (titleView_ && !keeps(titleView_)) titleView_->removeFromSuperview();
    leftViews_.clear(), rightViews_.clear(), titleView_.reset(), itemButtons_.clear();
    leftItems_ = top ? top->leftBarButtonItems.get() : BarButtonItems{};
    rightItems_ = top ? top->rightBarButtonItems.get() : BarButtonItems{};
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
        std::shared_ptr<BarButtonItem> back = previous->backBarButtonItem;
        const std::string& previousTitle = previous->title;
        std::string title =
            back ? back->title.value_or("") : (previousTitle.empty() ? "Back" : previousTitle);
        backButton_->setTitle(title);
        backButton_->setImage(backIndicatorImage);
        // Read when the button shows, as the platform applies the proxy to the next bar items.
        const auto shift = Appearance::shared().barButtonItem.backButtonTitlePositionAdjustment;
        backButton_->setTitleEdgeInsets({shift.height, shift.width, -shift.height, -shift.width});
    }
    if (top) titleView_ = top->titleView;
    if (titleView_) addSubview(titleView_);
    titleLabel_->setText(top && !titleView_ ? top->title.get() : std::string());
    applyItemTints();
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
