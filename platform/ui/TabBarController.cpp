/*
 * Runs a row of tabs of which one child controller's view is shown at a time. The controller's tab
 * list and selected index are the state the rest follows: refreshItems rebuilds the bar's buttons
 * from them, and show swaps the views, sends the appearance calls and marks the selected button. A
 * tap goes through userSelect, which may be refused and which reports back, while setSelectedIndex
 * goes straight to show. Both the content frame and the bar's hidden state are worked out again
 * after a switch, because they depend on the selected child.
 */
#include "ui/TabBarController.h"

#include <algorithm>

#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewBadge.h"

namespace ui {

namespace {

// An item's badge stands at the top right of its picture, as the platform places
// it: its left edge a little right of the item's middle, 2 points below the bar's
// top, and never past the item's own right edge, so the last tab's badge stays on
// the screen.
constexpr double kItemBadgeTop = 2;
constexpr double kItemBadgeFromMiddle = 6;

// With a button 80 wide and a badge 20 wide, x is min(40 + 6, 80 - 20 - 2) = 46; a badge 40 wide
// is held back to 38. One wider than the button starts at the button's left edge.
void placeItemBadge(Button& item) {
    auto badge = existingBadge(item);
    if (!badge) return;
    const Rect b = item.bounds();
    Rect f = badge->frame();
    const double x = std::min(b.midX() + kItemBadgeFromMiddle, b.maxX() - f.size.width - 2);
    badge->setFrame(Rect(std::max(b.origin.x, x), kItemBadgeTop, f.size.width, f.size.height));
}

// A bar item: its picture above its title, as tab bars show them.
class TabBarButton final : public Button {
public:
    std::string className() const override { return "TabBarButton"; }
    void layoutSubviews() override {
        Button::layoutSubviews();
        // Placed again at each layout, since its place depends on the button's width, which the
        // bar changes with the number of tabs.
        placeItemBadge(*this);
        const Rect b = bounds();
        const Size img = imageView()->image() ? imageView()->image()->size() : Size{};
        const Size title = titleLabel()->text().empty() ? Size{} : titleLabel()->sizeThatFits({0, 0});
        // The gap counts only when both parts are there, so a picture or a title alone is centred
        // by its own height.
        const double gap = img.height > 0 && title.height > 0 ? 2 : 0;
        const double top = std::max(0.0, (b.height() - img.height - gap - title.height) / 2);
        imageView()->setFrame(Rect(b.midX() - img.width / 2, top, img.width, img.height));
        const double w = std::min(title.width, b.width());
        titleLabel()->setFrame(Rect(b.midX() - w / 2, top + img.height + gap, w, title.height));
    }
};

}  // namespace

TabBar::TabBar() : View(Rect(0, Screen::main().bounds.height() - 49, Screen::main().bounds.width(), 49)) {
    const auto& a = Appearance::shared().tabBar;
    if (a.tintColor) setTintColor(a.tintColor);
    barTintColor = a.barTintColor;
    if (a.translucent) translucent = *a.translucent;
    backgroundImage = a.backgroundImage;
    shadowImage = a.shadowImage;
}

// The tag is the only record of a dot, so asking twice for the same dot adds no second one.
void TabBar::setDotVisible(std::size_t index, bool visible) {
    auto tag = kDotTagBase + static_cast<std::int64_t>(index);
    auto dot = viewWithTag(tag);
    if (!visible) {
        // The bar itself is left out, so a bar that carries this tag is not taken off its own
        // superview.
        if (dot && dot.get() != this) dot->removeFromSuperview();
        return;
    }
    if (dot) return;
    double w = buttons_.empty() ? bounds().width() : bounds().width() / static_cast<double>(buttons_.size());
    // The dot starts 10 points right of the tab's middle: with 4 tabs on a bar 400 wide, index 1
    // gives 100 * 1.5 + 10 = 160.
    auto v = ui::make<View>(Rect(w * (static_cast<double>(index) + 0.5) + 10, 5, 8, 8));
    v->setTag(tag);
    v->setBackgroundColor(Color::red());
    v->layer().cornerRadius = 4;
    v->setUserInteractionEnabled(false);
    addSubview(v);
}

void TabBar::layoutSubviews() {
    // Without buttons the division below would be by zero.
    if (buttons_.empty()) return;
    double w = bounds().width() / static_cast<double>(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame(Rect(w * static_cast<double>(i), 0, w, bounds().height()));
    }
}

const std::shared_ptr<TabBar>& TabBarController::tabBar() {
    if (!bar_) bar_ = ui::make<TabBar>();
    return bar_;
}

void TabBarController::loadView() {
    setView(ui::make<View>(Screen::main().bounds));
}

Rect TabBarController::contentFrame() {
    Rect frame = view()->bounds();
    // An opaque bar takes its height from the content; a translucent one lets it run beneath.
    if (auto bar = tabBar(); !bar->isHidden() && !bar->translucent)
        frame.size.height = std::max(0.0, frame.size.height - bar->frame().size.height);
    return frame;
}

void TabBarController::viewDidLoad() {
    auto bar = tabBar();
    // The bar gets its frame before contentFrame is asked, because an opaque bar's height is taken
    // from the content.
    bar->setFrame(Rect(0, view()->bounds().height() - 49, view()->bounds().width(), 49));
    view()->addSubview(bar);
    refreshItems();
    if (auto sel = selectedViewController()) {
        sel->view()->setFrame(contentFrame());
        view()->insertSubviewBelow(sel->view(), bar);
    }
}

std::vector<ViewControllerPtr> TabBarController::childrenForAppearance() const {
    if (auto s = selectedViewController()) return {s};
    return {};
}

void TabBarController::setViewControllers(std::vector<ViewControllerPtr> controllers) {
    for (const auto& c : tabs_) c->removeFromParent();
    tabs_ = std::move(controllers);
    // Null entries go first; the loops below and refreshItems use each entry without a test.
    std::erase(tabs_, nullptr);
    for (const auto& c : tabs_) addChild(c);
    // Reset before refreshItems, which marks the button at this index as selected.
    selected_ = 0;
    refreshItems();
    if (isViewLoaded() && !tabs_.empty()) {
        tabs_[0]->view()->setFrame(contentFrame());
        view()->insertSubviewBelow(tabs_[0]->view(), tabBar());
    }
    updateTabBarVisibility();
}

void TabBarController::refreshItems() {
    auto bar = tabBar();
    for (auto& b : bar->buttons_) b->removeFromSuperview();
    bar->buttons_.clear();
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        const TabBarItem& item = tabs_[i]->tabBarItem();
        auto b = ui::make<TabBarButton>();
        b->titleLabel()->setFont(gfx::Font::systemFont(10));
        b->setTitle(item.title);
        b->setImage(item.image);
        b->setImage(item.selectedImage ? item.selectedImage : item.image, ControlState::Selected);
        const auto& ia = Appearance::shared().tabBarItem;
        b->setTitleColor(ia.normalTitle.color.value_or(bar->tintColor()));
        if (ia.selectedTitle.color) b->setTitleColor(ia.selectedTitle.color, ControlState::Selected);
        b->setSelected(i == selected_);
        b->setAccessibilityIdentifier("tab." + std::to_string(i));
        if (item.badgeValue) {
            showBadgeText(*b, *item.badgeValue);
            // The new button has no frame from the bar yet, so the badge gets its place at the
            // button's next layout.
            b->setNeedsLayout();
        }
        // The handler holds the controller weakly: the controller owns the bar, the bar its
        // buttons and they this handler, so a strong pointer would keep them all alive.
        b->addAction(
            [weak = weakFrom(this), i](Control&) {
                if (auto self = weak.lock()) self->userSelect(i);
            },
            ControlEvent::TouchUpInside);
        bar->buttons_.push_back(b);
        // Put in at i, the buttons take the lowest places in order, and views already on the bar,
        // such as dots, stay above them.
        bar->insertSubview(b, i);
    }
    bar->setNeedsLayout();
}

void TabBarController::setBadgeValue(std::size_t index, std::optional<std::string> value) {
    if (index >= tabs_.size()) return;
    // Kept on the item as well as drawn, so a later refreshItems shows the same badge.
    tabs_[index]->tabBarItem().badgeValue = value;
    const auto& buttons = tabBar()->buttons_;
    if (index >= buttons.size()) return;
    if (value) {
        showBadgeText(*buttons[index], *value);
        placeItemBadge(*buttons[index]);
    } else {
        clearBadge(*buttons[index]);
    }
}

void TabBarController::show(std::size_t index) {
    if (index >= tabs_.size() || index == selected_) return;
    auto old = selectedViewController();
    auto next = tabs_[index];
    bool visible = appearanceState() == AppearanceState::Appeared;
    // Appearance calls are sent only while this controller is itself on screen. The old child
    // begins to leave before the index and views change, and both children end their transitions
    // after the swap.
    if (visible && old) old->beginAppearanceTransition(false, false);
    selected_ = index;
    if (isViewLoaded()) {
        next->view()->setFrame(contentFrame());
        view()->insertSubviewBelow(next->view(), tabBar());
        if (old && old->isViewLoaded()) old->viewIfLoaded()->removeFromSuperview();
    }
    if (visible) {
        next->beginAppearanceTransition(true, false);
        if (old) old->endAppearanceTransition();
        next->endAppearanceTransition();
    }
    for (std::size_t i = 0; i < tabBar()->buttons_.size(); ++i)
        tabBar()->buttons_[i]->setSelected(i == selected_);
    // Comes after the index has changed: the new tab's stack decides whether the bar hides, and
    // that can change the content frame set above.
    updateTabBarVisibility();
}

void TabBarController::setSelectedIndex(std::size_t index) {
    show(index);
}

void TabBarController::userSelect(std::size_t index) {
    if (index >= tabs_.size()) return;
    // The callbacks may drop the last outside reference or replace the tabs, so the controller and
    // the target are held until the end.
    auto self = shared_from_this();
    auto target = tabs_[index];
    if (shouldSelect && !shouldSelect(*this, *target)) return;
    show(index);
    // Also called for a tap on the tab already selected, where show returns without doing
    // anything.
    if (onDidSelect) onDidSelect(*this, *target);
}

void TabBarController::updateTabBarVisibility() {
    bool hide = false;
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController())) {
        const auto& stack = nav->viewControllers();
        // The root is skipped, so its own flag does not count. An empty stack starts at its end,
        // as one step further would leave the range.
        hide = std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                           [](const ViewControllerPtr& c) { return c->hidesBottomBarWhenPushed; });
    }
    // Set before the frame below, because contentFrame reads whether the bar is hidden.
    tabBar()->setHidden(hide);
    if (isViewLoaded()) {
        if (auto sel = selectedViewController(); sel && sel->isViewLoaded())
            sel->view()->setFrame(contentFrame());
    }
}

}  // namespace ui
