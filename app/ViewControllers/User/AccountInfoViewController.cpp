/*
 * Shows the member's mobile number and whether a password is set, and opens the screens that
 * change them. viewDidLoad builds two fixed rows, then requests the account info. The answer is
 * stored in AppSession, and refrshTableViewData fills the labels from there, both after a request
 * and after a password change notification. The cover view lies over this with a loading and an
 * error state, switched by requestData.
 */
#include "ViewControllers/User/AccountInfoViewController.h"

#include "Reusable/API.h"
#include "Reusable/APIRequest.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Baby/BabyProfilesRegistration.h"
#include "ViewControllers/Login/LoginViewController.h"
#include "ViewControllers/User/PwdSetViewController.h"
#include "log/Log.h"
#include "ui/ActivityIndicator.h"
#include "ui/NavigationController.h"

void AccountInfoViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("账号与安全");
    const double width = screenWidth();
    // Adds a row and returns its value label, which is filled in later. On a 320 point wide screen
    // that label runs from 120 to 285, leaving 35 points at the right for the disclosure arrow.
    auto makeRow = [&](const char* title, const char* id) {
        auto cell = rows_->addRow(50);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->setAccessibilityIdentifier(id);
        auto name = ui::make<ui::Label>(ui::Rect{15, 0, 100, 50});
        name->setText(title);
        cell->contentView()->addSubview(name);
        auto value = ui::make<ui::Label>(ui::Rect{120, 0, width - 155, 50});
        value->setTextAlignment(gfx::TextAlignment::Right);
        cell->contentView()->addSubview(value);
        return value;
    };
    // The order matters: didSelectRow tells the rows apart by index, 0 for the mobile number and 1
    // for the password.
    mobileLabel_ = makeRow("手机号码", "account.mobile");
    passStatusLabel_ = makeRow("密码", "account.password");
    rows_->onSelect = weakAction(this, &AccountInfoViewController::didSelectRow);
    auto table = tableView();
    table->setDataSource(rows_);
    table->setDelegate(rows_);
    insetBelowBars(*this, *table);
    table->reloadData();

    // Comes after the rows are built, because refrshTableViewData gives up when the mobile label
    // is missing.
    requestData();
    observers_.add(fnd::NotificationCenter::defaultCenter().addObserver(
        kChangePasswordSuccessNotification,
        weakAction(this, &AccountInfoViewController::refrshTableViewData)));
}

void AccountInfoViewController::requestData() {
    if (auto cover = bgView()) cover->setHidden(false);
    // A retry after a failure shows the indicator again, not the error.
    if (auto error = errorView()) error->setHidden(true);
    if (auto loading = loadingView()) {
        loading->setHidden(false);
        if (auto activity = loading->activityView()) activity->startAnimating();
    }
    // The request can outlast the screen, so the callbacks hold it weakly and do nothing once it
    // is gone.
    auto weak = weakFrom(this);
    API::Passport::Account::accountInfo()->perform(
        [weak](const ApiResult& answer) {
            auto self = weak.lock();
            if (!self) return;
            if (auto cover = self->bgView()) cover->setHidden(true);
            // Stored before the refresh, which reads the session and not the answer.
            AppSession::sharedInstance().accountInfo = answer.result;
            self->refrshTableViewData();
        },
        [weak](const APIError&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto cover = self->bgView()) {
                cover->setFrame({0, -44, screenWidth(), screenHeight() - 44});
                cover->setHidden(false);
            }
            // The cover stays up after a failure; only its content changes from the indicator to
            // the error.
            if (auto loading = self->loadingView()) loading->setHidden(true);
            if (auto error = self->errorView()) error->setHidden(false);
        });
}

// Sends no request: it shows what AppSession holds, so new account info must be stored there
// before this runs. With none stored, an empty object stands in for it.
void AccountInfoViewController::refrshTableViewData() {
    auto mobile = mobileLabel();
    if (!mobile) return;
    const json::Value info = AppSession::sharedInstance().accountInfo.value_or(json::Value::object());
    mobile->setText(json::getString(info, "Mobile"));
    if (auto status = passStatusLabel())
        status->setText(json::getInt64(info, "Password") != 0 ? "已设置" : "未设置");
}

void AccountInfoViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    auto nav = navigationController();
    // The mobile row reuses the sign-in screen in its Modify mode. A missing storyboard or a scene
    // of another class is logged, and nothing is pushed.
    if (indexPath.row == 0) {
        auto board = ui::Storyboard::named(kLoginStoryboard);
        if (!board.ok()) {
            VLOG_ERROR("no \"Login\" storyboard: {}", board.error().message);
            return;
        }
        auto scene = board.value()->instantiateViewController(kLoginViewScene);
        auto login = scene.ok() ? std::dynamic_pointer_cast<LoginViewController>(scene.value()) : nullptr;
        if (!login) {
            VLOG_ERROR("the \"LoginView\" scene is not the sign-in screen");
            return;
        }
        // Set before the push, so the screen already has its mode when it is shown.
        login->type = LoginType::Modify;
        if (nav) nav->pushViewController(login, true);
    } else if (indexPath.row == 1) {
        // The password row's transition belongs to the storyboard.
        if (auto board = ui::Storyboard::named(kUserStoryboard); board.ok()) {
            // Only a successful transition ends here. If the storyboard is missing or the segue
            // fails, the password screen is created and pushed directly below.
            if (board.value()->perform(*this, kShowPwdSetSegue, nullptr).ok()) return;
        }
        if (nav) nav->pushViewController(std::make_shared<PwdSetViewController>(), true);
    }
}

// Registers both account scenes and the Show segue between them. The segue key is the one
// didSelectRow performs, so the two must stay the same. Each scene entry is a factory that makes a
// new controller per call, and assigning to an existing key replaces its entry.
void addAccountScenes(ui::StoryboardDefinition& definition) {
    definition.scenes[kAccountInfoScene] = [] { return std::make_shared<AccountInfoViewController>(); };
    definition.scenes[kPwdSetScene] = [] { return std::make_shared<PwdSetViewController>(); };
    definition.segues[kShowPwdSetSegue] = {kAccountInfoScene, kPwdSetScene, ui::SegueKind::Show, {}};
}
