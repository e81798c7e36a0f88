/*
 * Shows a menu of icon buttons over a blurred background, with the buttons springing in from a
 * start point and out to an end point. Showing and hiding are driven by the blur view: its hooks
 * call showButtons, hidenButtons and didDismiss. A tapped button only stores its item and starts
 * the dismissal; the item is reported from didDismiss, after the blur has gone. isShowed_ spans
 * that whole time, so a menu that is still closing cannot be shown again. setup has to run first,
 * as the other steps use the blur view it makes.
 */
#include "ViewControllers/TimeLine/TimeLineSend/PublishMenu.h"

#include <algorithm>
#include <cmath>

#include "graphics/Path.h"
#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/Make.h"
#include "ui/Screen.h"
#include "ui/Spring.h"

namespace {

constexpr double kItemWidth = 110;
constexpr double kPaddingX = 10;
constexpr std::int64_t kButtonTagBase = 100;
constexpr const char* kScaleAnimationKey = "scaleAnimationKey";

double nativeHeight() {
    const auto& screen = ui::Screen::main();
    // Height in pixels: a screen 568 points high at scale 2 gives 1136. Rounding makes the exact
    // comparisons with whole numbers below reliable.
    return std::round(screen.bounds.size.height * screen.scale);
}

struct ItemMetrics {
    double height;
    double paddingY;
};

ItemMetrics itemMetrics() {
    const double native = nativeHeight();
    if (native == 960) return {90, 15};
    if (native == 1136) return {100, 20};
    // Heights not named above, smaller ones included, get the largest items and gaps.
    return {110, 33};
}

ui::Color veil() {
    return ui::Color::white(1, 0.95);
}

}  // namespace

// ---- MenuItem -----------------------------------------------------------------

MenuItem::MenuItem(std::string title, const std::string& iconName, std::optional<gfx::Color> glowColor,
                   std::int64_t index)
    : title(std::move(title)), iconImage(gfx::Image::named(iconName)), glowColor(glowColor), index(index) {}

std::shared_ptr<MenuItem> MenuItem::itemWithTitle(const std::string& title, const std::string& iconName) {
    // No index is given here; showButtons replaces a negative index with the item's position when
    // the menu opens.
    return std::make_shared<MenuItem>(title, iconName);
}

std::shared_ptr<MenuItem> MenuItem::itemWithTitle(const std::string& title, const std::string& iconName,
                                                  gfx::Color glowColor) {
    return std::make_shared<MenuItem>(title, iconName, glowColor);
}

std::shared_ptr<MenuItem> MenuItem::initWithTitle(const std::string& title, const std::string& iconName,
                                                  std::int64_t index) {
    return std::make_shared<MenuItem>(title, iconName, std::nullopt, index);
}

std::shared_ptr<MenuItem> MenuItem::initWithTitle(const std::string& title, const std::string& iconName,
                                                  gfx::Color glowColor, std::int64_t index) {
    return std::make_shared<MenuItem>(title, iconName, glowColor, index);
}

// ---- MenuIconView ---------------------------------------------------------------

void MenuIconView::setGlowColor(std::optional<gfx::Color> color) {
    // No color means no change: a glow set earlier stays.
    if (!color) return;
    glowColor_ = color;
    const auto size = bounds().size;
    auto& layer = this->layer();
    layer.shadowColor = *color;
    // The glow reaches 5 points beyond the icon on each side, with half the height as its corner
    // radius. A 40 by 40 icon gets a 50 by 50 path with radius 25, a circle.
    layer.shadowPath =
        gfx::Path::roundedRect({-5, -5, size.width + 10, size.height + 10}, (size.height + 10) / 2);
    layer.shadowOffset = {0, 0};
    layer.shadowOpacity = 0.5;
    // The glow lies outside the bounds and would be cut off by masking.
    layer.masksToBounds = false;
    setNeedsDisplay();
}

// ---- MenuButton -----------------------------------------------------------------

MenuButton::MenuButton(ui::Rect frame, MenuItemPtr menuItem) : View(frame), menuItem_(std::move(menuItem)) {}

void MenuButton::setUp() {
    View::setUp();
    const auto width = bounds().size.width;
    // Without an item or an image the icon is empty, and the caption then starts at the button's
    // middle.
    const gfx::Size iconSize =
        menuItem_ && menuItem_->iconImage ? menuItem_->iconImage->size() : gfx::Size{0, 0};
    iconImageView_ = ui::make<MenuIconView>(ui::Rect{0, 0, iconSize.width, iconSize.height});
    // Touches must reach the button itself, which handles them in the touches methods below.
    iconImageView_->setUserInteractionEnabled(false);
    if (menuItem_) {
        iconImageView_->setImage(menuItem_->iconImage);
        iconImageView_->setGlowColor(menuItem_->glowColor);
    }
    iconImageView_->setCenter({width / 2, bounds().size.height / 2});
    // The icon has to be centered first, as the caption hangs from its lower edge. In a button 110
    // high with a 60-point icon, the icon spans 25 to 85 and the caption 85 to 120, past the
    // button's own bounds.
    titleLabel_ = ui::make<ui::Label>(ui::Rect{0, iconImageView_->frame().maxY(), width, 35});
    titleLabel_->setTextColor(ui::Color::black());
    titleLabel_->setBackgroundColor(ui::Color::clear());
    titleLabel_->setFont(gfx::Font::systemFont(14));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setText(menuItem_ ? menuItem_->title : std::string());
    titleLabel_->setCenter({width / 2, titleLabel_->center().y});
    addSubview(iconImageView_);
    addSubview(titleLabel_);
    needShowAnimation = true;
}

// Gives the area actually drawn, in the button's coordinates: the icon joined with the measured
// text instead of the whole caption label. For a label 110 by 35 at y 85 and text 56 by 17, the
// text part starts at x 55 - 28 = 27 and y 102.5 - 8.5 = 94.
ui::Rect MenuButton::contentFrame() const {
    if (!iconImageView_ || !titleLabel_) return bounds();
    const ui::Rect caption = titleLabel_->frame();
    const gfx::Size text = titleLabel_->sizeThatFits(caption.size);
    const double width = std::min(text.width, caption.size.width),
                 height = std::min(text.height, caption.size.height);
    const ui::Rect drawn{caption.midX() - width / 2, caption.midY() - height / 2, width, height};
    // An empty caption is left out, since joining its zero-sized rectangle would stretch the
    // result down to the label's middle.
    return titleLabel_->text().empty() ? iconImageView_->frame() : iconImageView_->frame().unionWith(drawn);
}

// Springs the button back to its normal size, under the same key as the press animation, and hands
// the completion to the spring. A null completion is allowed.
void MenuButton::disMissCompleted(std::function<void(bool finished)> completion) {
    ui::SpringAnimation spring;
    spring.property = ui::SpringProperty::Scale;
    spring.toScale = 1.0;
    spring.bounciness = 16;
    spring.speed = 14;
    spring.completion = std::move(completion);
    ui::SpringEngine::add(shared_from_this(), kScaleAnimationKey, std::move(spring));
}

void MenuButton::touchesBegan(const ui::Touch& /*touch*/) {
    if (!needShowAnimation) return;
    ui::SpringAnimation spring;
    spring.property = ui::SpringProperty::Scale;
    spring.toScale = 1.3;
    spring.bounciness = 20;
    spring.speed = 20;
    ui::SpringEngine::add(shared_from_this(), kScaleAnimationKey, std::move(spring));
}

void MenuButton::touchesEnded(const ui::Touch& /*touch*/) {
    // The choice is reported when the spring back completes, not when the finger lifts. The button
    // may be gone by then, so it is held weakly; whether the spring finished or was cut short
    // makes no difference.
    std::weak_ptr<MenuButton> weak = weakFrom(this);
    disMissCompleted([weak](bool) {
        auto self = weak.lock();
        if (!self || !self->didSelctedItemCompleted) return;
        // The callback is copied because the call may replace it on the button, which would
        // destroy the function while it runs.
        auto callback = self->didSelctedItemCompleted;
        callback(self->menuItem_);
    });
}

void MenuButton::touchesCancelled(const ui::Touch& /*touch*/) {
    // A cancelled touch returns to normal size without a completion, so nothing is chosen.
    if (needShowAnimation) disMissCompleted(nullptr);
}

// ---- PublishMenu ----------------------------------------------------------------

PublishMenu::PublishMenu(ui::Rect frame, std::vector<MenuItemPtr> items)
    : View(frame), items_(std::move(items)) {}

void PublishMenu::setUp() {
    View::setUp();
    setup();
}

void PublishMenu::setup() {
    setBackgroundColor(ui::Color::clear());
    perRowItemCount = 3;
    realTimeBlur_ = ui::make<ui::LiveBlurView>(bounds());
    realTimeBlur_->showDuration = 0.3;
    realTimeBlur_->dismissDuration = 0.5;
    realTimeBlur_->setBackgroundColor(veil());
    // The menu owns the blur view and the blur view owns these hooks, so a strong capture would
    // keep both alive for good.
    std::weak_ptr<PublishMenu> weak = weakFrom(this);
    realTimeBlur_->onWillShow = [weak] {
        if (auto self = weak.lock()) {
            // Set before the buttons appear, because dismissMenu and colseButtonAction do nothing
            // while it is false.
            self->isShowed_ = true;
            self->showButtons();
        }
    };
    realTimeBlur_->onWillDismiss = [weak] {
        if (auto self = weak.lock()) self->hidenButtons();
    };
    realTimeBlur_->onDidDismiss = [weak](bool finished) {
        if (auto self = weak.lock()) self->didDismiss(finished);
    };
    // A tap on the background does not close the menu.
    realTimeBlur_->tapToDismissEnabled = false;
}

// Adds the fixed parts, namely close button, slogan and bottom bar, to the blur view, so they come
// and go with it. Each call adds another set, so it is meant to run once, after setup.
void PublishMenu::setDiffView() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    realTimeBlur_->tapToDismissEnabled = false;
    realTimeBlur_->setBackgroundColor(veil());

    auto close = ui::make<ui::Button>(ui::Rect{w - 44, 25, 22, 22});
    close->setBackgroundImage(gfx::Image::named("quit"));
    close->setAccessibilityIdentifier("publishMenu.close");
    close->addTarget(this, &PublishMenu::colseButtonAction, ui::ControlEvent::TouchUpInside);
    realTimeBlur_->addSubview(close);

    const double native = nativeHeight();
    // The slogan moves up on the lower screens to leave room for the grid of buttons.
    const double sloganTop = native == 960 ? 20 : native == 1136 ? 55 : 70;
    auto slogan = ui::make<ui::ImageView>(ui::Rect{58, sloganTop, 215, 71});
    slogan->setImage(gfx::Image::named("slogan"));
    realTimeBlur_->addSubview(slogan);

    (void)h;
    initBottomView();
}

void PublishMenu::initBottomView() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    // The bar starts 300 points above the bottom edge; showButtons moves it to 50 above. On a
    // height of 568 that is from 268 to 518, and hidenButtons sends it on to 868, out of view.
    bottomView_ = ui::make<ui::View>(ui::Rect{0, h - 300, w, 50});
    auto invite = ui::make<ui::Button>(ui::Rect{30, 0, w - 60, 50});
    invite->setImage(gfx::Image::named("addFamily"));
    invite->setTitle("邀请亲友");
    invite->setTitleColor(ui::Color::fromHex("808080"));
    invite->titleLabel()->setFont(gfx::Font::systemFont(15));
    invite->setTitleEdgeInsets({0, 10, 0, 0});
    invite->setAccessibilityIdentifier("publishMenu.invite");
    invite->addTarget(this, &PublishMenu::inviteButtonAction, ui::ControlEvent::TouchUpInside);
    bottomView_->addSubview(invite);
    auto line = ui::make<ui::ImageView>(ui::Rect{30, 0, bottomView_->bounds().size.width - 60, 0.5});
    if (auto image = gfx::Image::named("line.png")) line->setImage(image->resizable({1, 60, 0, 0}));
    bottomView_->addSubview(line);
    realTimeBlur_->addSubview(bottomView_);
}

void PublishMenu::showMenuAtView(const std::shared_ptr<ui::View>& host) {
    const double h = bounds().size.height;
    // By default the buttons come from and return to the bottom edge. The x matters for type 1
    // alone, where they gather at the middle; type 0 centers them itself.
    const double x = menuAnimationType == 1 ? bounds().midX() : 0;
    showMenuAtView(host, {x, h}, {x, h});
}

void PublishMenu::showMenuAtView(const std::shared_ptr<ui::View>& host, ui::Point startPoint,
                                 ui::Point endPoint) {
    // A second call while the menu is open would add the view again and restart the animations.
    if (isShowed_ || !host) return;
    // Both points are stored before the blur is shown, since its hook leads to showButtons, which
    // reads the start point.
    startPoint_ = startPoint;
    endPoint_ = endPoint;
    // The menu has to be in the host before the blur view is shown inside it.
    host->addSubview(shared_from_this());
    realTimeBlur_->showInView(shared_from_this());
}

void PublishMenu::dismissMenu() {
    if (isShowed_) realTimeBlur_->dismiss();
}

ui::Rect PublishMenu::getFrameWithItemCount(std::int64_t count, std::int64_t perRow, std::int64_t perColum,
                                            double itemWidth, double itemHeight, double paddingX,
                                            double paddingY, std::int64_t index, std::int64_t page) const {
    // A row of zero items would divide by zero below.
    perRow = std::max<std::int64_t>(perRow, 1);
    const double h = bounds().size.height;
    // A perColum of 0 turns paging off: count and index then apply to one single page.
    const std::int64_t perPage = perColum > 0 ? perRow * perColum : 0;
    // The last page may be partly filled: with 10 items and 9 per page, page 1 holds 1 item and is
    // centered as one row.
    const std::int64_t onPage =
        perPage > 0 ? std::min(perPage, std::max<std::int64_t>(count - page * perPage, 0)) : count;
    const std::int64_t rows = (onPage + perRow - 1) / perRow;
    const std::int64_t local = perPage > 0 ? index % perPage : index;
    const std::int64_t column = local % perRow;
    const std::int64_t row = local / perRow;
    double x = 10 + (itemWidth + paddingX) * static_cast<double>(column) + bounds().size.width * page;
    // The rows are centered as a block, then shifted by one gap and 10 points. With 6 items in
    // threes, height 568, items 110 by 100 and gaps 10 and 20, item 4 is in column 1, row 1: x =
    // 10 + 120 = 130 and y = (568 - 240) / 2 + 30 + 120 = 314, then 334 after the shift below.
    double y = (h - (itemHeight + paddingY) * static_cast<double>(rows)) / 2 + paddingY + 10 +
               (itemHeight + paddingY) * static_cast<double>(row);
    if (nativeHeight() == 1136) y += 20;
    return {x, y, itemWidth, itemHeight};
}

void PublishMenu::initailzerAnimationWithToPostion(ui::Rect to, ui::Rect from,
                                                   const std::shared_ptr<ui::View>& view, double beginTime) {
    ui::SpringAnimation spring;
    spring.property = ui::SpringProperty::Frame;
    spring.fromFrame = from;
    spring.toFrame = to;
    // The later an item starts, the less it bounces and the slower it moves: a delay of 0.2 gives
    // bounciness 9.6 and speed 11.6. A delay of 5 or more would bring the bounciness down to zero
    // or below.
    spring.bounciness = 10 - 2 * beginTime;
    spring.speed = 12 - 2 * beginTime;
    spring.delay = beginTime;
    ui::SpringEngine::add(view, kMoveAnimationKey, std::move(spring));
}

ui::Rect PublishMenu::restingFrameOfItem(std::int64_t index) const {
    const auto metrics = itemMetrics();
    const auto n = static_cast<std::int64_t>(items_.size());
    ui::Rect to = getFrameWithItemCount(n, perRowItemCount, 0, kItemWidth, metrics.height, kPaddingX,
                                        metrics.paddingY, index, 0);
    // Type 0 keeps the row's y but centers x: on a width of 320 that is 105.
    if (menuAnimationType == 0) to.origin.x = (bounds().size.width - kItemWidth) / 2;
    return to;
}

ui::Rect PublishMenu::restingContentFrameOfItem(std::int64_t index) const {
    const ui::Rect rest = restingFrameOfItem(index);
    std::shared_ptr<MenuButton> button;
    // Buttons are created in showButtons and found by their tag, so before the first showing the
    // plain resting frame is returned.
    for (const auto& view : subviews())
        if (view->tag() == kButtonTagBase + index) button = std::dynamic_pointer_cast<MenuButton>(view);
    if (!button) return rest;
    const ui::Rect content = button->contentFrame();
    // Based on the resting frame and not the button's current one, so the answer is the same while
    // the button is still moving.
    return {rest.minX() + content.minX(), rest.minY() + content.minY(), content.size.width,
            content.size.height};
}

void PublishMenu::showButtons() {
    const auto metrics = itemMetrics();
    const double w = bounds().size.width;
    const auto n = static_cast<std::int64_t>(items_.size());
    for (std::int64_t i = 0; i < n; ++i) {
        auto& item = items_[static_cast<std::size_t>(i)];
        // An index given by the caller is kept; a negative one becomes the position in the menu.
        if (item->index < 0) item->index = i;
        const ui::Rect to = restingFrameOfItem(i);
        ui::Rect start = to;
        if (menuAnimationType == 0) {
            // Type 0 rises straight up from the start height and type 1 spreads out from the start
            // point. Under other types a button starts where it ends.
            start = {(w - kItemWidth) / 2, startPoint_.y, kItemWidth, metrics.height};
        } else if (menuAnimationType == 1) {
            start = {startPoint_.x - kItemWidth / 2, startPoint_.y, kItemWidth, metrics.height};
        }
        auto button = viewWithTag(kButtonTagBase + i);
        // Buttons from an earlier showing are reused and put back at the start. The search by tag
        // can also return the menu itself, which must not be moved.
        if (button && button.get() != this) {
            button->setFrame(start);
        } else {
            auto made = ui::make<MenuButton>(start, item);
            made->setTag(kButtonTagBase + i);
            made->setAccessibilityIdentifier("publishMenu.item." + std::to_string(i));
            std::weak_ptr<PublishMenu> weak = weakFrom(this);
            made->didSelctedItemCompleted = [weak](const MenuItemPtr& chosen) {
                auto self = weak.lock();
                if (!self) return;
                // Stored before the dismissal starts, since didDismiss reads it to decide what to
                // report.
                self->selectedItem_ = chosen;
                self->dismissMenu();
            };
            addSubview(made);
            button = made;
        }
        // Each button starts 0.04 s after the one before it, so the fourth waits 0.12 s.
        initailzerAnimationWithToPostion(to, start, button, static_cast<double>(i) * 0.04);
    }
    auto bar = bottomView_;
    if (bar) {
        const double h = bounds().size.height;
        ui::Animator::animate(0.3, [bar, h] {
            auto frame = bar->frame();
            bar->setFrame({0, h - 50, frame.size.width, frame.size.height});
        });
    }
}

void PublishMenu::hidenButtons() {
    const auto n = static_cast<std::int64_t>(items_.size());
    for (std::int64_t i = 0; i < n; ++i) {
        auto button = viewWithTag(kButtonTagBase + i);
        // A missing button is skipped, so hiding works even if the buttons were never made.
        if (!button || button.get() == this) continue;
        const ui::Rect from = button->frame();
        ui::Rect to = from;
        if (menuAnimationType == 1) {
            to.origin = {endPoint_.x - from.size.width / 2, endPoint_.y};
        } else if (menuAnimationType == 0) {
            to.origin.y = endPoint_.y;
        }
        // The order is reversed on the way out: of 6 buttons the last starts after 0.04 s and the
        // first after 0.24 s.
        initailzerAnimationWithToPostion(to, from, button, static_cast<double>(n - i) * 0.04);
    }
    auto bar = bottomView_;
    if (bar) {
        const double h = bounds().size.height;
        ui::Animator::animate(0.3, [bar, h] {
            auto frame = bar->frame();
            bar->setFrame({0, h + 300, frame.size.width, frame.size.height});
        });
    }
}

void PublishMenu::colseButtonAction() {
    if (!isShowed_) return;
    // The close callback may drop the owner's reference to the menu, which is still needed for the
    // dismissal below.
    auto keep = shared_from_this();
    if (auto closed = didCloseCompletion) closed();
    realTimeBlur_->dismiss();
}

bool PublishMenu::handleBack() {
    colseButtonAction();
    // The back action counts as handled even when the menu is not open and nothing happens.
    return true;
}

void PublishMenu::inviteButtonAction() {
    // Makes didDismiss call the selection callback although no button was tapped; the callback
    // then receives a null item, which is how it can tell an invitation from a choice.
    needCallelectedItemCompletion = true;
    realTimeBlur_->dismiss();
}

void PublishMenu::didDismiss(bool finished) {
    // Removal from the superview, or the callback, may release the last other reference to the
    // menu.
    auto keep = shared_from_this();
    isShowed_ = false;
    // A chosen item is reported only if the dismissal finished, while an invitation is reported
    // either way. Closing without a choice meets neither condition.
    if ((needCallelectedItemCompletion || (finished && selectedItem_)) && didSelectedItemCompletion) {
        auto chosen = selectedItem_;
        // Cleared before the call, so a later showing does not report the same item again.
        selectedItem_.reset();
        auto callback = didSelectedItemCompletion;
        callback(chosen);
    }
    removeFromSuperview();
}
