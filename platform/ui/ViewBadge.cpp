/*
 * Finds or creates one badge among a host view's direct subviews and drives it through free
 * functions. Calls that change the content go through show(), which settles kind, text and
 * visibility and then has place() size and centre the badge. The position is worked out from the
 * superview's width, so the badge must be attached before place() can put it on the host's corner.
 */
#include "ui/ViewBadge.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kBadgeHeight = 16;
constexpr double kBadgePadding = 5;
}  // namespace

BadgeView::BadgeView() : label_(ui::make<Label>()) {
    setUserInteractionEnabled(false);
    setHidden(true);
    setBackgroundColor(badgeColor_);
    setAccessibilityIdentifier("badge");
    label_->setFont(gfx::Font::systemFont(11));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(gfx::TextAlignment::Center);
}

void BadgeView::setBadgeColor(Color color) {
    badgeColor_ = color;
    setBackgroundColor(color);
}

void BadgeView::setFont(gfx::Font font) {
    label_->setFont(std::move(font));
    place();
}

void BadgeView::setOffset(Point offset) {
    offset_ = offset;
    place();
}

void BadgeView::setDotDiameter(double diameter) {
    dotDiameter_ = std::max(0.0, diameter);
    place();
}

void BadgeView::show(BadgeKind kind, std::string text) {
    kind_ = kind;
    text_ = kind == BadgeKind::Dot || kind == BadgeKind::None ? std::string() : std::move(text);
    // The label gets its text before place() runs, because place() measures the label.
    label_->setText(text_);
    label_->setHidden(kind_ != BadgeKind::Number && kind_ != BadgeKind::Text);
    setHidden(kind_ == BadgeKind::None);
    place();
}

void BadgeView::place() {
    Size size;
    if (kind_ == BadgeKind::Dot) {
        size = {dotDiameter_, dotDiameter_};
    } else {
        const Size textSize = label_->sizeThatFits(Size{1000, kBadgeHeight});
        // Never narrower than high: text 5 wide gives max(16, 5 + 10) = 16, a circle; text 12.3
        // wide gives 13 + 10 = 23.
        size = {std::max(kBadgeHeight, std::ceil(textSize.width) + 2 * kBadgePadding), kBadgeHeight};
    }
    layer().cornerRadius = size.height / 2;
    setClipsToBounds(true);
    const double hostWidth = superview() ? superview()->bounds().size.width : 0;
    // The centre lands on (host width + offset x, offset y): a dot of 8 on a host 40 wide, with no
    // offset, starts at (36, -4).
    setFrame(
        Rect(hostWidth + offset_.x - size.width / 2, offset_.y - size.height / 2, size.width, size.height));
    label_->setFrame(Rect(0, 0, size.width, size.height));
}

std::shared_ptr<BadgeView> existingBadge(const View& view) {
    for (const auto& sub : view.subviews()) {
        if (auto b = std::dynamic_pointer_cast<BadgeView>(sub)) return b;
    }
    return nullptr;
}

std::shared_ptr<BadgeView> badge(View& view) {
    if (auto b = existingBadge(view)) return b;
    auto b = ui::make<BadgeView>();
    b->addSubview(b->label());
    view.addSubview(b);
    // Has to follow addSubview: without a superview the host width counts as 0.
    b->place();
    return b;
}

void showBadgeNumber(View& view, std::int64_t number) {
    auto b = badge(view);
    if (number <= 0) {
        b->show(BadgeKind::None, {});
        return;
    }
    // With a maximum of 99, 99 shows as "99" and 100 as "99+". The maximum is read here, so
    // changing it later leaves the shown text alone until the next call.
    b->show(BadgeKind::Number,
            number > b->maximumNumber() ? std::to_string(b->maximumNumber()) + "+" : std::to_string(number));
    view.bringSubviewToFront(b);
}

void showBadgeText(View& view, std::string text) {
    auto b = badge(view);
    // Taken before the text is moved into show().
    const bool empty = text.empty();
    b->show(empty ? BadgeKind::None : BadgeKind::Text, std::move(text));
    if (!empty) view.bringSubviewToFront(b);
}

void showBadgeDot(View& view) {
    auto b = badge(view);
    b->show(BadgeKind::Dot, {});
    view.bringSubviewToFront(b);
}

void clearBadge(View& view) {
    // Looks without creating, so clearing a view that has no badge adds nothing to it.
    if (auto b = existingBadge(view)) b->show(BadgeKind::None, {});
}

void setBadgeColors(View& view, Color background, Color text) {
    auto b = badge(view);
    b->setBadgeColor(background);
    b->setTextColor(text);
}

void setBadgeOffset(View& view, Point offset) {
    badge(view)->setOffset(offset);
}

bool hasVisibleBadge(const View& view) {
    auto b = existingBadge(view);
    return b && b->kind() != BadgeKind::None && !b->isHidden();
}

}  // namespace ui
