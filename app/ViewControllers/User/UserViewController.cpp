/*
 * Builds the my page as a fixed table, fills its header from the session and shows the count of
 * new relatives as a badge. buildRows lays out the sections and notes in segues_ which rows lead
 * to a storyboard scene; didSelectRowAtIndexPath handles the remaining rows itself and looks the
 * others up there. The badge is redrawn by showBadgeStep, both at an appearance with user info
 * present and when the app delegate's notice arrives.
 */
#include "ViewControllers/User/UserViewController.h"

#include <limits>

#include "AppDelegate.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/Invitation/InvitationRegistration.h"
#include "ViewControllers/User/ProfileRules.h"
#include "ViewControllers/User/UserStoryboard.h"
#include "foundation/NumberFormat.h"
#include "log/Log.h"
#include "services/Analytics.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"
#include "ui/ViewBadge.h"
#include "webimage/ImageView+WebCache.h"

namespace {

constexpr double kRowHeight = 48;
constexpr double kHeaderRowHeight = 80;
constexpr const char* kAvatarPlaceholder = "header70x70";

// Section 2, row 0 gives "2.0". buildRows writes the keys of segues_ by hand in this form, so the
// two must stay alike.
std::string rowKey(const ui::IndexPath& indexPath) {
    return std::to_string(indexPath.section) + "." + std::to_string(indexPath.row);
}

}  // namespace

// The base class goes first, because the red has to be set after its own highlight change. Only a
// disc that already exists is recoloured; none is made here.
void UserBadeCell::setHighlighted(bool highlighted, bool animated) {
    BaseTableViewCell::setHighlighted(highlighted, animated);
    if (!highlighted) return;
    // The platform greys a highlighted row's subviews; the disc stays red.
    if (auto carrier = viewWithTag(kBadgeViewTag)) {
        if (auto disc = ui::existingBadge(*carrier)) disc->setBadgeColor(ui::Color::red());
    }
}

void UserViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("我的");
    // The rows come first, so the badge's carrier exists by the time a notice can call
    // refreshNotic.
    buildRows();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    notice_ = fnd::NotificationCenter::defaultCenter().addObserver(
        AppDelegate::kDiscoverNoticeNotification, [weak](const fnd::Notification&) {
            // The static cast holds because the weak pointer was taken from this very object; once
            // the page is gone, lock gives null and the notice is ignored.
            if (auto self = std::static_pointer_cast<UserViewController>(weak.lock())) self->refreshNotic();
        });
}

void UserViewController::buildRows() {
    const double width = screenWidth();
    // (48 - 24) / 2 = 12 centres the icon in the row. The title ends at width - 68, short of the
    // badge's carrier at width - 60: on a width of 375, 307 against 315.
    auto addIconRow = [&](std::shared_ptr<ui::TableViewCell> cell, const char* title, const char* image,
                          const char* id) {
        cell->setAccessibilityIdentifier(id);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->setBackgroundColor(ui::Color::white());
        auto icon = ui::make<ui::ImageView>(ui::Rect{15, 12, 24, 24});
        icon->setImage(gfx::Image::named(image));
        cell->contentView()->addSubview(icon);
        auto label = ui::make<ui::Label>(ui::Rect{52, 0, width - 120, kRowHeight});
        label->setText(title);
        label->setFont(gfx::Font::systemFont(15));
        label->setTextColor(ui::Color::fromHex(color333333));
        cell->contentView()->addSubview(label);
        // The row lands in the section opened last. Moving a call or an addSection shifts the keys
        // in segues_ and the tests in didSelectRowAtIndexPath.
        rows_->addRow(cell, kRowHeight);
    };
    auto plainCell = [] {
        auto cell = ui::make<ui::TableViewCell>();
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
        return cell;
    };

    // 0: the member's header.
    auto header = rows_->addRow(kHeaderRowHeight);
    header->setAccessibilityIdentifier("my.0.0");
    header->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
    header->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    header->setBackgroundColor(ui::Color::white());
    auto avatar = ui::make<ui::ImageView>(ui::Rect{15, 10, 60, 60});
    avatar->setImage(gfx::Image::named(kAvatarPlaceholder));
    avatar->setAccessibilityIdentifier("my.avatar");
    // Half the side of 60, which together with the clipping gives a circle.
    avatar->layer().cornerRadius = 30;
    avatar->setClipsToBounds(true);
    avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    header->contentView()->addSubview(avatar);
    auto name = ui::make<ui::Label>(ui::Rect{88, 16, width - 130, 24});
    name->setFont(gfx::Font::systemFont(17));
    name->setTextColor(ui::Color::fromHex(color333333));
    header->contentView()->addSubview(name);
    auto id = ui::make<ui::Label>(ui::Rect{88, 44, width - 130, 20});
    id->setFont(gfx::Font::systemFont(13));
    id->setTextColor(ui::Color::fromHex(color808080));
    header->contentView()->addSubview(id);
    avaterImageView_ = avatar;
    nameLabel_ = name;
    VelmorIdLabel_ = id;
    // Only rows that lead to a storyboard scene get an entry; 1.0, 1.1 and 4.1 are opened in code.
    segues_["0.0"] = kShowUserInfoSegue;

    // 1: children and relatives.
    rows_->addSection();
    addIconRow(plainCell(), "添加宝宝", "m_addbaby", "my.1.0");
    addIconRow(plainCell(), "邀请亲友", "invite_family", "my.1.1");

    // 2: the relatives list, with the new-relatives badge.
    rows_->addSection();
    auto family = ui::make<UserBadeCell>();
    family->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
    addIconRow(family, "我的亲友", "n_family", "my.2.0");
    auto carrier = ui::make<ui::View>(ui::Rect{width - 60, 14, 20, 20});
    // UserBadeCell finds the carrier by this tag when the row is highlighted. It starts hidden,
    // and showBadgeStep uncovers it at the first count of 1 or more.
    carrier->setTag(UserBadeCell::kBadgeViewTag);
    carrier->setHidden(true);
    family->contentView()->addSubview(carrier);
    titleBadgeView_ = carrier;
    segues_["2.0"] = kShowFamilyListSegue;

    // 3: feedback; 4: settings and about.
    rows_->addSection();
    addIconRow(plainCell(), "意见反馈", "feedback", "my.3.0");
    segues_["3.0"] = kShowFeedbackSegue;
    rows_->addSection();
    addIconRow(plainCell(), "设置", "set", "my.4.0");
    segues_["4.0"] = kShowSettingSegue;
    addIconRow(plainCell(), "关于我们", "about", "my.4.1");

    rows_->headerHeight = [](std::int64_t section) -> std::optional<double> {
        return section == 0 ? 15 : 10;
    };
    rows_->footerHeight = [](std::int64_t) -> std::optional<double> { return 0.1; };
    // Captured weakly, so the callback stored in rows_ does not keep the page alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    rows_->onSelect = [weak](ui::TableView& table, const ui::IndexPath& indexPath) {
        if (auto self = std::static_pointer_cast<UserViewController>(weak.lock()))
            self->didSelectRowAtIndexPath(table, indexPath);
    };
    auto table = tableView();
    // One object serves as data source and delegate, so the heights and the tap callback set above
    // work on the same rows.
    table->setDataSource(rows_);
    table->setDelegate(rows_);
    insetBelowBars(*this, *table);
    table->reloadData();
}

void UserViewController::refreshNotic() {
    showBadgeStep();
}

void UserViewController::showBadgeStep() {
    auto carrier = titleBadgeView();
    if (!carrier) return;
    auto delegate = AppDelegate::shared();
    // The count arrives as text: "3" shows 3, while "0", a negative number or text that is not an
    // integer clears the badge, as does a missing app delegate.
    const std::string count = delegate ? delegate->intiveRelationBadgeNum : "0";
    const bool number = fnd::num::isPureInteger(count);
    const std::int64_t value = number ? fnd::num::parseInt64(count) : 0;
    if (value >= 1) {
        carrier->setHidden(false);
        ui::showBadgeNumber(*carrier, value);
    } else {
        ui::clearBadge(*carrier);
    }
}

// With no user info this asks for a refresh and stops, leaving the header and the badge as they
// are until a later call.
void UserViewController::updateUserInfo() {
    auto& session = AppSession::sharedInstance();
    if (!session.userInfo) {
        session.refreshUserInfo();
        return;
    }
    const json::Value& info = *session.userInfo;
    if (auto name = nameLabel()) name->setText(json::getString(info, "UserNick"));
    if (auto id = VelmorIdLabel()) id->setText("DalmenoID:" + json::getString(info, "UserId"));
    if (auto avatar = avaterImageView())
        ui::setImageWithURL(avatar, json::getString(info, "AvatarUrl"),
                            gfx::Image::named(kAvatarPlaceholder));
    if (auto carrier = titleBadgeView()) {
        // Colours, offset and maximum are set before showBadgeStep draws the number. The carrier
        // is 20 wide, so the offset is {-20, 10}.
        ui::setBadgeColors(*carrier, ui::Color::red(), ui::Color::white());
        ui::setBadgeOffset(*carrier, {-carrier->frame().size.width, 10.0});
        // The page shows the count as it is, however large.
        ui::badge(*carrier)->setMaximumNumber(std::numeric_limits<std::int64_t>::max());
    }
    showBadgeStep();
}

// Draws again at each appearance, so an avatar the profile screen has written into the session
// shows on return.
void UserViewController::viewWillAppear(bool animated) {
    BaseStaticTableViewController::viewWillAppear(animated);
    updateUserInfo();
}

// The rows opened in code are tested first; the rest go through segues_.
void UserViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    auto self = shared_from_this();
    if (indexPath.section == 1 && indexPath.row == 0) {
        services::Analytics::shared()->event("Baby_AddBabyBtn_Click", {});
        auto form = std::make_shared<NAddBabyViewController>();
        form->type = 1;
        form->enterType = 1;
        ui::Router::shared().pushViewController(form, true);
        return;
    }
    if (indexPath.section == 1 && indexPath.row == 1) {
        if (auto nav = navigationController())
            nav->pushViewController(makeInvitationFamilyViewController(), true);
        return;
    }
    if (indexPath.section == 4 && indexPath.row == 1) {
        const std::string address = profile::aboutAddress(webSiteURL(), appVersion()) + profile::kAppMarker;
        ui::Router::shared().pushViewController(makeAboutWebPage(address), true);
        return;
    }
    auto segue = segues_.find(rowKey(indexPath));
    // A row with neither a case above nor an entry is only deselected.
    if (segue == segues_.end()) return;
    auto board = ui::Storyboard::named(kUserStoryboard);
    if (!board.ok()) return;
    if (auto status = board.value()->perform(*this, segue->second, nullptr); !status.ok())
        VLOG_ERROR("segue {} of the my page: {}", segue->second, status.error().message);
}
