/*
 * Draws one 52-point row in one of two shapes, chosen by the row's "type": the family entry or a
 * server module. setUp creates the views and their starting state, and setInfo then fills them for
 * each row. Because a table reuses its cells, setInfo sets the hidden flags both ways instead of
 * relying on what the previous row left. New marks come from AppDelegate and not from the row, so
 * reloading a row is enough to show a changed mark.
 */
#include "ViewControllers/Discovery/DiscoveryCell.h"

#include "AppDelegate.h"
#include "Reusable/CellRow.h"
#include "Reusable/Constants.h"
#include "Reusable/WebAddress.h"
#include "ui/Make.h"
#include "ui/ViewBadge.h"
#include "webimage/ImageView+WebCache.h"

DiscoveryCell::DiscoveryCell() : BaseTableViewCell(ui::TableViewCellStyle::Default, "DiscoveryCell") {}

// The layout its nib gives it: icon, title with its badge and marker, message, avatar.
void DiscoveryCell::setUp() {
    BaseTableViewCell::setUp();
    const double w = screenWidth();
    setBackgroundColor(gfx::Color::white(1));
    iconImageView = ui::make<ui::ImageView>(ui::Rect{15, 11, 30, 30});
    titleLabel = ui::make<ui::Label>(ui::Rect{57, kTitleOverMessageY, 160, 20});
    titleLabel->setFont(gfx::Font::systemFont(16));
    titleLabel->setTextColor(gfx::Color::fromHex(color333333));
    titleBadgeView = ui::make<ui::View>(ui::Rect{57, kTitleOverMessageY, 70, 20});
    // Only carries the badge: a tap on the title beside it is the row's.
    titleBadgeView->setUserInteractionEnabled(false);
    titleNewsView = ui::make<ui::View>(ui::Rect{132, 12, 8, 8});
    titleNewsView->setBackgroundColor(gfx::Color::red());
    titleNewsView->layer().cornerRadius = 4;
    descLabel = ui::make<ui::Label>(ui::Rect{57, 29, w - 100, 16});
    descLabel->setFont(gfx::Font::systemFont(12));
    descLabel->setTextColor(gfx::Color::fromHex(color808080));
    avaterImageView = ui::make<ui::ImageView>(ui::Rect{w - 70, 8, 36, 36});
    avaterImageView->layer().cornerRadius = 4;
    // The badge carrier has the avatar's frame but is a sibling of it: the avatar clips to its
    // bounds and would cut off a badge sitting on its edge. It can also stay visible while the
    // avatar is hidden.
    avaterBadgeView = ui::make<ui::View>(ui::Rect{w - 70, 8, 36, 36});
    topLineView = ui::make<ui::View>(ui::Rect{0, 0, w, 0.5});
    topLineView->setBackgroundColor(gfx::Color::fromHex(colorE4E4E4));
    bottomLineView = ui::make<ui::View>(ui::Rect{0, 51.5, w, 0.5});
    bottomLineView->setBackgroundColor(gfx::Color::fromHex(colorE4E4E4));
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             iconImageView, titleLabel, titleBadgeView, titleNewsView, descLabel, avaterImageView,
             avaterBadgeView, topLineView, bottomLineView})
        contentView()->addSubview(view);
    // Called by hand once the views exist, since it dereferences them.
    awakeFromNib();
}

void DiscoveryCell::awakeFromNib() {
    BaseTableViewCell::awakeFromNib();
    avaterImageView->setClipsToBounds(true);
    ui::setBadgeColors(*titleBadgeView, gfx::Color::fromHex("FF0000"), gfx::Color::fromHex("FFFFFF"));
    // Subtracting the width moves the badge from the carrier's right edge to its left: for a width
    // of 70 the offset is 8 - 70 = -62, which is 8 points in from the left. placeTitle must keep
    // that width of 70, or the badge drifts.
    ui::setBadgeOffset(*titleBadgeView, {8 - titleBadgeView->frame().size.width, 10});
    ui::setBadgeColors(*avaterBadgeView, gfx::Color::fromHex("FF0000"), gfx::Color::fromHex("FFFFFF"));
    ui::setBadgeOffset(*avaterBadgeView, {4 - avaterBadgeView->frame().size.width, 8});
    descLabel->setHidden(true);
    titleNewsView->setHidden(true);
}

void DiscoveryCell::setBottomInset(double inset) {
    bottomLineViewLeftConstraint = inset;
    // The line starts at the inset and still reaches the right edge: on a 320-point screen an
    // inset of 15 gives a width of 305.
    bottomLineView->setFrame({inset, 51.5, screenWidth() - inset, 0.5});
}

// Alone, the title is centred on the icon; over a message, the two lines are centred on it
// together.
void DiscoveryCell::placeTitle() {
    const double y = descLabel->isHidden() ? kTitleAloneY : kTitleOverMessageY;
    titleLabel->setFrame({57, y, 160, 20});
    // The end of the text is capped at the label's own width. A title measuring 48 ends at 105,
    // which puts the badge carrier at 110 and the marker at 109; a title too long for the label
    // ends at 217.
    const double titleEnd = 57 + std::min(titleLabel->sizeThatFits({160, 20}).width, 160.0);
    // The count badge is centred 8 points into its carrier: the carrier starts just after the
    // title, so the badge follows the title instead of covering its first character.
    titleBadgeView->setFrame({titleEnd + 5, y, 70, 20});
    // The marker sits just after the title.
    titleNewsView->setFrame({titleEnd + 4, y + 4, 8, 8});
}

void DiscoveryCell::setInfo() {
    const json::Value& row = rowObject(info());
    auto delegate = AppDelegate::shared();
    if (json::getString(row, "type") == "family") {
        setAccessibilityIdentifier("discover.family");
        avaterImageView->setHidden(false);
        titleBadgeView->setHidden(false);
        avaterBadgeView->setHidden(false);
        titleNewsView->setHidden(true);
        setBottomInset(0);
        topLineView->setHidden(false);
        descLabel->setHidden(true);
        titleLabel->setText("亲友圈");
        placeTitle();
        // Points into the delegate's own data, so it is used only within this call and stays null
        // when there is no delegate or no notice.
        const json::Value* notice =
            delegate && delegate->feedNoitceData ? &*delegate->feedNoitceData : nullptr;
        const std::string avatar = notice ? json::getString(*notice, "AvartarUrl") : std::string();
        if (notice && json::getInt64(*notice, "IsNew") != 0 && !avatar.empty()) {
            ui::setImageWithURL(avaterImageView, webAddressOrEmpty(avatar), gfx::Image::named("header70x70"));
        } else {
            avaterImageView->setHidden(true);
        }
        iconImageView->setImage(gfx::Image::named("family-circle"));
        if (notice) {
            const auto num = json::getInt64(*notice, "Num");
            // A count of zero removes the badge, so an earlier number does not linger on the row.
            if (num != 0) {
                ui::showBadgeNumber(*titleBadgeView, num);
            } else {
                ui::clearBadge(*titleBadgeView);
            }
            if (json::getInt64(*notice, "IsNew") != 0) {
                ui::showBadgeDot(*avaterBadgeView);
            } else {
                ui::clearBadge(*avaterBadgeView);
            }
        }
        return;
    }
    setAccessibilityIdentifier("discover.module." + json::getString(row, "index"));
    titleBadgeView->setHidden(true);
    avaterBadgeView->setHidden(true);
    avaterImageView->setHidden(true);
    bool marked = false;
    // Only a row that has an "Id" is looked up, so a module without one cannot be paired with a
    // list entry that lacks it too.
    if (delegate && json::member(row, "Id")) {
        const std::string id = json::getString(row, "Id");
        for (const auto& item : delegate->discoverList) {
            if (json::getString(item, "Id") != id || json::getInt64(item, "IsNew") != 1) continue;
            titleNewsView->setHidden(false);
            descLabel->setHidden(false);
            descLabel->setText(json::getString(item, "NewMsg"));
            marked = true;
            // The first entry that is both matching and new supplies the message; later ones are
            // not looked at.
            break;
        }
    }
    if (!marked) {
        titleNewsView->setHidden(true);
        descLabel->setHidden(true);
    }
    titleLabel->setText(json::getString(row, "Name"));
    // Has to follow both the title text and the hidden flag of descLabel: the first sets where the
    // badge and marker go, the second the height of the title.
    placeTitle();
    ui::setImageWithURL(iconImageView, webAddressOrEmpty(json::getString(row, "Icon")), nullptr);
    // This is the position discoverySections assigned, counted from 0 over all groups. Row 0 gets
    // the top line and a bottom line inset by 15, row 1 a full-width bottom line, and later rows
    // only the inset one.
    const auto index = json::getInt64(row, "index");
    topLineView->setHidden(index != 0);
    setBottomInset(index == 1 ? 0 : 15);
}

void DiscoveryCell::setHighlighted(bool highlighted, bool animated) {
    BaseTableViewCell::setHighlighted(highlighted, animated);
    if (!highlighted) return;
    // Highlighting sets the badge colour again. existingBadge is tested first, so a carrier
    // without a badge is left alone.
    if (auto badge = ui::existingBadge(*titleBadgeView)) badge->setBadgeColor(gfx::Color::red());
    if (auto badge = ui::existingBadge(*avaterBadgeView)) badge->setBadgeColor(gfx::Color::red());
}
