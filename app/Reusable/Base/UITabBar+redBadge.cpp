/*
 * Marks a tab item with a red dot; showing first removes dots with the same tag, so repeated calls
 * leave just one.
 */
#include <cmath>
#include <vector>

#include "Reusable/Base/UITabBar+redBadge.h"

void removeBadgeOnItemIndex(ui::View& tabBar, std::int32_t index) {
    // Collected first, because removing a view changes the subview list being walked.
    std::vector<std::shared_ptr<ui::View>> dots;
    for (const auto& v : tabBar.subviews()) {
        if (v->tag() == 888 + index) dots.push_back(v);
    }
    for (const auto& d : dots) d->removeFromSuperview();
}

void hideBadgeOnItemIndex(ui::View& tabBar, std::int32_t index) {
    removeBadgeOnItemIndex(tabBar, index);
}

void showBadgeOnItemIndex(ui::View& tabBar, std::int32_t index) {
    removeBadgeOnItemIndex(tabBar, index);
    auto dot = ui::make<ui::View>();
    dot->setTag(888 + index);
    dot->layer().cornerRadius = 5;
    dot->setBackgroundColor(gfx::Color::red());
    const ui::Rect frame = tabBar.frame();
    // The bar's four items, worked out in single precision as the bar always has.
    const float f = static_cast<float>((index + 0.6) * 0.25);
    // For index 1 on a bar 320 wide and 49 high, f is 0.4, so x is 128 - 3 = 125 and y is 5 + 3 =
    // 8.
    const float x = std::ceil(static_cast<float>(f * frame.size.width)) - 3;
    const float y = std::ceil(static_cast<float>(0.1 * frame.size.height)) + 3;
    dot->setFrame(ui::Rect{x, y, 10, 10});
    tabBar.addSubview(dot);
}
