#include "ViewControllers/User/SettingViewController.h"

#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "Reusable/ResponseCache.h"
#include "ViewControllers/User/AccountInfoViewController.h"
#include "ViewControllers/User/NotificationViewController.h"
#include "ViewControllers/User/ProfileRules.h"
#include "ViewControllers/User/UserStoryboard.h"
#include "foundation/Dispatch.h"
#include "log/Log.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"

namespace {

constexpr double kRowHeight = 48;

}  // namespace

void SettingViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("设置");
    const double width = screenWidth();
    auto addRow = [&](const char* title, const char* id, bool selectable = true) {
        auto cell = rows_->addRow(kRowHeight);
        cell->setAccessibilityIdentifier(id);
        cell->setBackgroundColor(ui::Color::white());
        if (selectable) {
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        }
        auto label = ui::make<ui::Label>(ui::Rect{15, 0, width - 150, kRowHeight});
        label->setText(title);
        label->setFont(gfx::Font::systemFont(15));
        label->setTextColor(ui::Color::fromHex(color333333));
        cell->contentView()->addSubview(label);
        return cell;
    };
    addRow("账号与安全", "settings.0.0");
    rows_->addSection();
    addRow("新消息通知", "settings.1.0");
    rows_->addSection();
    addRow("数据安全和隐私", "settings.2.0");
    rows_->addSection();
    auto clearing = addRow("清除缓存", "settings.3.0");
    auto size = ui::make<ui::Label>(ui::Rect{width - 150, 0, 115, kRowHeight});
    size->setTextAlignment(gfx::TextAlignment::Right);
    size->setFont(gfx::Font::systemFont(14));
    size->setTextColor(ui::Color::fromHex(color808080));
    clearing->contentView()->addSubview(size);
    cacheCountLabel_ = size;
    rows_->addSection();
    auto signOut = rows_->addRow(64);
    signOut->setBackgroundColor(ui::Color::clear());
    auto button = ui::make<ui::Button>(ui::Rect{15, 10, width - 30, 44});
    button->setAccessibilityIdentifier("settings.logout");
    button->setTitle("退出登录", ui::ControlState::Normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    button->setBackgroundColor(ui::Color::fromHex(colorFCBD00));
    button->layer().cornerRadius = 4;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    button->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<SettingViewController>(weak.lock())) self->logOutTap();
        },
        ui::ControlEvent::TouchUpInside);
    signOut->contentView()->addSubview(button);

    rows_->headerHeight = [weak](std::int64_t section) -> std::optional<double> {
        auto self = std::static_pointer_cast<SettingViewController>(weak.lock());
        if (!self) return std::nullopt;
        return self->heightForHeaderInSection(section);
    };
    rows_->onSelect = [weak](ui::TableView& table, const ui::IndexPath& indexPath) {
        if (auto self = std::static_pointer_cast<SettingViewController>(weak.lock()))
            self->didSelectRowAtIndexPath(table, indexPath);
    };
    showRows(rows_, *this, *tableView());

    cache = ui::ImageCache::shared();
    size->setText(profile::cacheSizeText(
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, cache->totalMemoryCost()))));
}

double SettingViewController::heightForHeaderInSection(std::int64_t section) {
    return section == 0 || section == 4 ? 0 : 20.0;
}

void SettingViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    auto nav = navigationController();
    switch (indexPath.section) {
        case 0: {
            auto board = ui::Storyboard::named(kUserStoryboard);
            if (!board.ok()) return;
            auto scene = board.value()->instantiateViewController(kAccountInfoScene);
            if (!scene.ok()) {
                VLOG_ERROR("no account page in the \"User\" storyboard: {}", scene.error().message);
                return;
            }
            if (nav) nav->pushViewController(scene.value(), true);
            return;
        }
        case 1:
            if (indexPath.row == 0 && nav)
                nav->pushViewController(std::make_shared<NotificationViewController>(), true);
            return;
        case 2: {
            auto page = makeTitledWebPage(profile::dataSafetyAddress(webSiteURL()), "数据安全和隐私");
            page->hidesBottomBarWhenPushed = true;
            if (nav) nav->pushViewController(page, true);
            return;
        }
        case 3:
            if (indexPath.row == 0) clearCaches();
            return;
        default:
            return;
    }
}

void SettingViewController::clearCaches() {
    ResponseCache::sharedCache().removeAllObjects();
    // The display nodes load their pictures through the web-image loader, so its cache is
    // also theirs: emptying its memory part covers both.
    cache->clearMemory();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto disk = cache;
    dispatch::global(dispatch::QoS::Utility).async([weak, disk] {
        const bool cleared = disk->clearDisk().ok();
        dispatch::main().async([weak, cleared] {
            auto self = std::static_pointer_cast<SettingViewController>(weak.lock());
            if (!self || !cleared) return;
            if (auto label = self->cacheCountLabel()) label->setText("0.0M");
        });
    });
}

void SettingViewController::logOutTap() {
    AppSession::sharedInstance().userLogout();
}
