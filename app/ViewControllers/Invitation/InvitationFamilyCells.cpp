/*
 * Builds the cells of the invitation hub in code and places their subviews. Each `setUp` creates
 * the views, hands them to the content view and, in three of the four classes, calls
 * `awakeFromNib` last for the settings that need finished views. The entry cell and the relation
 * cell keep weak references to their subviews and place them in `layoutSubviews`, while the other
 * two use fixed frames. Content comes later through `configure` and `setRelations`, and a tap on a
 * relation slot travels through its action method to `invite` and on to the delegate.
 */
#include "ViewControllers/Invitation/InvitationFamilyCells.h"

#include <limits>

#include "Reusable/Constants.h"
#include "ui/Make.h"
#include "ui/TableView.h"
#include "ui/ViewBadge.h"

namespace {

// The label comes back without a frame or text; the caller sets both, at once or in its layout
// pass.
std::shared_ptr<ui::Label> makeLabel(double size, const char* hex) {
    auto label = ui::make<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(ui::Color::fromHex(hex));
    return label;
}

// The entry rows' own layout: icon, title, the badge carrier at the right and a hairline.
constexpr double kRowHeight = 44;

// A relation slot of the 84-point row: a 54-point figure, the name 4 points below it.
constexpr double kSlotWidth = 60;
constexpr double kFigureSide = 54;
// With the figure and the gap this makes a slot 54 + 4 + 17 = 75 points high.
constexpr double kNameHeight = 17;
// The figure has no member of its own, so layout finds it inside its slot by this tag.
constexpr std::int64_t kFigureTag = 1;

}  // namespace

void InvitationFamilyPhoneInviteCell::setUp() {
    BaseTableViewCell::setUp();
    setBackgroundColor(ui::Color::white());
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto icon = ui::make<ui::ImageView>(ui::Rect{15, 10, 24, 24});
    icon->setImage(gfx::Image::named("invite_family"));
    contentView()->addSubview(icon);
    auto title = makeLabel(15, color333333);
    // The width is taken from the screen once, because this class has no layout pass. A 375-point
    // screen gives 275, which leaves 48 points at the right, the side of the disclosure indicator.
    title->setFrame(ui::Rect{52, 0, screenWidth() - 100, kRowHeight});
    title->setText("输入手机号码邀请亲友");
    contentView()->addSubview(title);
}

void InvitationFamilyAddressBookInviteCell::setUp() {
    BaseTableViewCell::setUp();
    setBackgroundColor(ui::Color::white());
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto icon = ui::make<ui::ImageView>(ui::Rect{15, 10, 24, 24});
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    auto title = makeLabel(15, color333333);
    auto badge = ui::make<ui::View>(ui::Rect{0, 12, 20, 20});
    auto line = ui::make<ui::View>();
    line->setBackgroundColor(ui::Color::fromHex(colorE4E4E4));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{icon, title, badge, line})
        contentView()->addSubview(v);
    // These members are weak: once the local pointers end, it is the view tree that keeps the
    // subviews alive. That is why each accessor result is tested before use.
    iconImageView_ = icon;
    titleLabel_ = title;
    titleBadgeView_ = badge;
    bottomLineView_ = line;
    // Must follow the assignments above, since `awakeFromNib` reads the badge view through its
    // member and returns early without it.
    awakeFromNib();
}

void InvitationFamilyAddressBookInviteCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    const double width = bounds().size.width;
    // At a width of 375 the title runs from 52 to 287 and the badge carrier starts at 295, so a
    // long title stops 8 points before it.
    if (auto t = titleLabel()) t->setFrame(ui::Rect{52, 0, width - 140, kRowHeight});
    if (auto b = titleBadgeView()) b->setFrame(ui::Rect{width - 80, 12, 20, 20});
    if (auto l = bottomLineView()) l->setFrame(ui::Rect{52, kRowHeight - 0.5, width - 52, 0.5});
}

void InvitationFamilyAddressBookInviteCell::awakeFromNib() {
    auto badge = titleBadgeView();
    if (!badge) return;
    ui::setBadgeColors(*badge, ui::Color::red(), ui::Color::white());
    // The carrier is already 20 points wide from `setUp`, so the horizontal offset is 6 - 20 =
    // -14. A carrier without its frame would give 6 instead.
    ui::setBadgeOffset(*badge, ui::Point{6 - badge->bounds().size.width, 10});
    // The entry shows the count itself, however large (only the my tab caps its count).
    ui::badge(*badge)->setMaximumNumber(std::numeric_limits<std::int64_t>::max());
}

void InvitationFamilyAddressBookInviteCell::setHighlighted(bool highlighted, bool animated) {
    BaseTableViewCell::setHighlighted(highlighted, animated);
    if (!highlighted) return;
    // The red is set again after the base class has handled the highlight. A row that has no badge
    // yet is left without one.
    if (auto badge = titleBadgeView())
        if (auto disc = ui::existingBadge(*badge)) disc->setBadgeColor(ui::Color::red());
}

void InvitationFamilyAddressBookInviteCell::configure(const std::string& title, const gfx::ImagePtr& image,
                                                      std::int64_t badgeCount, bool hideBadge) {
    if (auto t = titleLabel()) t->setText(title);
    if (auto i = iconImageView()) i->setImage(image);
    auto badge = titleBadgeView();
    if (!badge) return;
    // Hiding the carrier leaves its number untouched; the next call with `hideBadge` false sets or
    // clears it.
    if (hideBadge) {
        badge->setHidden(true);
        return;
    }
    // Undoes an earlier hide, as the same cell can be configured more than once. A count of zero
    // or below then clears the badge instead of showing a number.
    badge->setHidden(false);
    if (badgeCount >= 1) {
        ui::showBadgeNumber(*badge, badgeCount);
    } else {
        ui::clearBadge(*badge);
    }
}

void InvitationFamilyStaticTitleCell::setUp() {
    BaseTableViewCell::setUp();
    setBackgroundColor(ui::Color::white());
    auto title = makeLabel(13, color808080);
    title->setFrame(ui::Rect{15, 0, screenWidth() - 30, 30});
    title->setText("一键邀请直系亲属");
    contentView()->addSubview(title);
    awakeFromNib();
}

void InvitationFamilyStaticTitleCell::awakeFromNib() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void InvitationFamilyCell::setUp() {
    BaseTableViewCell::setUp();
    setBackgroundColor(ui::Color::white());
    using Action = void (InvitationFamilyCell::*)();
    // Entry k belongs to slot k, and the methods pass on that same index, so the order here
    // decides which relation a tap invites. The methods are virtual, so an override in a subclass
    // is still the one called.
    static constexpr Action actions[kSlots] = {
        &InvitationFamilyCell::firstInviteAction, &InvitationFamilyCell::secRelationAction,
        &InvitationFamilyCell::thirdRelationAction, &InvitationFamilyCell::fourthRelationAction,
        &InvitationFamilyCell::fiveRelationAction};
    for (std::size_t k = 0; k < kSlots; ++k) {
        auto slot = ui::make<ui::Button>();
        slot->setAccessibilityIdentifier("invite.relation." + std::to_string(k));
        auto figure = ui::make<ui::ImageView>();
        figure->setImage(gfx::Image::named("child"));
        figure->setContentMode(ui::ContentMode::ScaleAspectFit);
        // Figure and title cover most of the button, so both let touches through to it.
        figure->setUserInteractionEnabled(false);
        figure->setTag(kFigureTag);
        slot->addSubview(figure);
        auto title = makeLabel(12, color333333);
        title->setTextAlignment(gfx::TextAlignment::Center);
        title->setUserInteractionEnabled(false);
        slot->addSubview(title);
        slot->addTarget(this, actions[k], ui::ControlEvent::TouchUpInside);
        contentView()->addSubview(slot);
        views_[k] = slot;
        titles_[k] = title;
    }
    awakeFromNib();
}

void InvitationFamilyCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    // Each slot: the round figure, its own size square, with the relation's name beneath it.
    const double step = bounds().size.width / static_cast<double>(kSlots);
    for (std::size_t k = 0; k < kSlots; ++k) {
        auto slot = inviteView(k);
        if (!slot) continue;
        // Centres each slot in an equal share of the width. At 375 points a share is 75, so the
        // slots start at 7.5, 82.5, 157.5, 232.5 and 307.5. They end at 5 + 75 = 80, inside the
        // 84-point row.
        slot->setFrame(ui::Rect{step * static_cast<double>(k) + (step - kSlotWidth) / 2, 5, kSlotWidth,
                                kFigureSide + 4 + kNameHeight});
        if (auto figure = slot->viewWithTag(kFigureTag))
            figure->setFrame(ui::Rect{(kSlotWidth - kFigureSide) / 2, 0, kFigureSide, kFigureSide});
        if (auto t = inviteTitle(k)) t->setFrame(ui::Rect{0, kFigureSide + 4, kSlotWidth, kNameHeight});
    }
}

void InvitationFamilyCell::awakeFromNib() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void InvitationFamilyCell::setRelations(const json::Value& relations) {
    const std::size_t n = relations.is_array() ? relations.size() : 0;
    // Anything but an array counts as no entries. The upper bound also protects the loop below,
    // because `inviteTitle` throws for an index past the last slot.
    if (n == 0 || n > kSlots) {
        for (std::size_t k = 0; k < kSlots; ++k)
            if (auto v = inviteView(k)) v->setHidden(true);
        return;
    }
    for (std::size_t k = 0; k < n; ++k)
        if (auto t = inviteTitle(k)) t->setText(json::getString(relations[k], "Name"));
    // Runs over all slots, so those hidden by an earlier call come back. With three entries, slots
    // 0 to 2 show and 3 and 4 hide, keeping their old titles out of sight.
    for (std::size_t k = 0; k < kSlots; ++k)
        if (auto v = inviteView(k)) v->setHidden(k >= n);
}

void InvitationFamilyCell::invite(std::int64_t index) {
    // The delegate is held weakly, so a tap after it is gone does nothing.
    if (auto d = invitationDelegate()) d->inviteActionWithIndex(index);
}

// Each name equals what the cell's `className` returns, and cells have to be requested under
// exactly these names.
void registerInvitationFamilyCells(ui::TableView& table) {
    table.registerClass<InvitationFamilyPhoneInviteCell>("InvitationFamilyPhoneInviteCell");
    table.registerClass<InvitationFamilyAddressBookInviteCell>("InvitationFamilyAddressBookInviteCell");
    table.registerClass<InvitationFamilyStaticTitleCell>("InvitationFamilyStaticTitleCell");
    table.registerClass<InvitationFamilyCell>("InvitationFamilyCell");
}
