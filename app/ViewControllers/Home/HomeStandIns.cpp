/*
 * Draws the pull circle and runs the publish menu. The menu builds its views once, at the latest
 * when first shown, and is then added to a host view and removed from it. Item buttons and the
 * invitation bar both end in choose, while the close button goes straight to dismissMenu.
 */
#include "ViewControllers/Home/HomeStandIns.h"

#include <algorithm>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

// Alpha runs from 0.25 to 1: with total 100 and current 50 the share is 0.5 and alpha 0.625. A
// total of zero gives share 0 instead of a division by zero. A new total, colour or width shows
// only at the next call.
void HomeLoadCircle::setCurrent(double value) {
    current_ = value;
    layer().cornerRadius = frame().size.width / 2;
    layer().borderWidth = 1;
    layer().borderColor = stroke_;
    const double share = total_ > 0 ? std::clamp(current_ / total_, 0.0, 1.0) : 0;
    layer().borderColor = ui::Color::rgba(stroke_.r, stroke_.g, stroke_.b, 0.25 + 0.75 * share);
}

HomePublishMenu::HomePublishMenu(ui::Rect frame, std::vector<HomeMenuItem> items)
    : ui::View(frame), items_(std::move(items)) {}

void HomePublishMenu::setDiffView() {
    if (built_) return;
    built_ = true;
    const auto size = frame().size;
    setBackgroundColor(ui::Color::rgba(1, 1, 1, 0.96));
    setAccessibilityIdentifier("home.menu");
    auto slogan = ui::make<ui::ImageView>(ui::Rect{(size.width - 200) / 2, size.height * 0.18, 200, 60});
    slogan->setImageNamed("slogan");
    addSubview(slogan);
    // Needs a shared owner, so this cannot run from the constructor. The buttons hold the menu
    // weakly because the menu owns them.
    std::weak_ptr<HomePublishMenu> weak = std::static_pointer_cast<HomePublishMenu>(shared_from_this());
    // At height 600 the slogan sits at 108, the first button at 198 and the second at 268.
    const double top = size.height * 0.18 + 90;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        auto button = ui::make<ui::Button>(ui::Rect{(size.width - 200) / 2, top + 70.0 * i, 200, 56});
        button->setImage(gfx::Image::named(item.iconName));
        button->setTitle(item.title);
        button->setTitleColor(ui::Color::fromHex("333333"));
        button->setAccessibilityIdentifier("home.menu.item" + std::to_string(item.index));
        button->addTarget(
            weak,
            [weak, item](ui::Control&) {
                if (auto self = weak.lock()) self->choose(item);
            },
            ui::ControlEvent::TouchUpInside);
        addSubview(button);
    }
    auto quit = ui::make<ui::Button>(ui::Rect{(size.width - 40) / 2, size.height - 110, 40, 40});
    quit->setImage(gfx::Image::named("quit"));
    quit->setAccessibilityIdentifier("home.menu.close");
    quit->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->dismissMenu();
        },
        ui::ControlEvent::TouchUpInside);
    addSubview(quit);
    auto invite = ui::make<ui::Button>(ui::Rect{0, size.height - 50, size.width, 50});
    invite->setTitle(std::string("邀请亲友"));
    invite->setTitleColor(ui::Color::fromHex("fcbd00"));
    invite->setBackgroundColor(ui::Color::white());
    invite->setAccessibilityIdentifier("home.menu.invite");
    invite->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->choose(std::nullopt);
        },
        ui::ControlEvent::TouchUpInside);
    addSubview(invite);
}

void HomePublishMenu::showMenuAtView(const std::shared_ptr<ui::View>& host) {
    if (!host) return;
    if (!built_) setDiffView();
    host->addSubview(shared_from_this());
}

void HomePublishMenu::dismissMenu() {
    if (isShowing()) removeFromSuperview();
}

void HomePublishMenu::choose(std::optional<HomeMenuItem> item) {
    // Removal from the host may drop the last owner, so this reference keeps the menu and its
    // completion alive until the call returns. The menu is gone before the completion runs, which
    // may then show another screen.
    auto keep = shared_from_this();
    dismissMenu();
    if (completion_) completion_(item);
}
