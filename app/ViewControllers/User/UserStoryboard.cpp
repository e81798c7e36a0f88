/*
 * Assembles a storyboard definition in code and registers it under one name, together with nibs
 * for its screens. A scene is a factory stored under a name and a segue joins two scene names, so
 * a page can open the next one by name alone. registerUserStoryboard has to run before the
 * storyboard is looked up; if it has not, makeMyTab builds its page directly.
 */
#include "ViewControllers/User/UserStoryboard.h"

#include "ViewControllers/Baby/AddBabySectionHeader.h"
#include "ViewControllers/Baby/BabyProfilesRegistration.h"
#include "ViewControllers/Family/FamilyRegistration.h"
#include "ViewControllers/TimeLine/TimeLineNoticeViewController.h"
#include "ViewControllers/User/AboutViewController.h"
#include "ViewControllers/User/AboutWebViewController.h"
#include "ViewControllers/User/AccountInfoViewController.h"
#include "ViewControllers/User/FeedbackViewController.h"
#include "ViewControllers/User/NameSetViewController.h"
#include "ViewControllers/User/NotificationViewController.h"
#include "ViewControllers/User/RemindViewController.h"
#include "ViewControllers/User/SettingViewController.h"
#include "ViewControllers/User/UserAreaViewController.h"
#include "ViewControllers/User/UserInfoViewController.h"
#include "ViewControllers/User/UserViewController.h"
#include "log/Log.h"
#include "ui/NavigationController.h"
#include "webview/WebViewController.h"

ui::ViewControllerPtr makeAboutWebPage(const std::string& address) {
    return AboutWebViewController::initWithUrl(address);
}

ui::ViewControllerPtr makeTitledWebPage(const std::string& address, const std::string& title) {
    auto page = std::make_shared<ui::WebViewController>(address);
    page->setTitle(title);
    // Keeps the title given here instead of the loaded page's own.
    page->setUsesPageTitle(false);
    return page;
}

ui::ViewControllerPtr makeMyTab() {
    auto board = ui::Storyboard::named(kUserStoryboard);
    ui::ViewControllerPtr page;
    if (board.ok()) {
        if (auto made = board.value()->instantiateViewController(kUserViewScene); made.ok())
            page = made.value();
    }
    // Reached when the storyboard is not registered or its scene cannot be made. Either way the
    // navigation controller below gets a page as its root.
    if (!page) {
        VLOG_ERROR("no my page in the \"User\" storyboard; the my tab shows a plain one");
        page = std::make_shared<UserViewController>();
    }
    return ui::NavigationController::withRoot(page);
}

void registerUserStoryboard() {
    registerNotificationNibs();
    registerUserAreaNib();
    registerTimeLineNoticeNib();
    registerMessageCellNib();
    registerAddBabyFormNibs();
    registerFamilyScreens();
    ui::StoryboardDefinition definition;
    definition.initialScene = kUserViewScene;
    addAccountScenes(definition);
    addBabyProfileScenes(definition);
    addFamilyScenes(definition);
    // These assignments follow the add calls, so a scene set here replaces one already stored
    // under the same name. Each factory runs only when its scene is asked for, so no screen is
    // created during registration.
    definition.scenes[kUserViewScene] = [] { return std::make_shared<UserViewController>(); };
    definition.scenes[kSettingViewScene] = [] { return std::make_shared<SettingViewController>(); };
    definition.scenes[kFamilyListScene] = [] { return makeUserFriendScreen(); };
    definition.scenes[kAboutViewScene] = [] { return std::make_shared<AboutViewController>(); };
    definition.scenes[kFeedbackViewScene] = [] { return std::make_shared<FeedbackViewController>(); };
    definition.scenes[kUserInfoScene] = [] { return std::make_shared<UserInfoViewController>(); };
    definition.scenes[kNameSetScene] = [] { return std::make_shared<NameSetViewController>(); };
    // Each entry gives the source, the destination and the kind; its key is the name that perform
    // is called with.
    definition.segues[kShowUserInfoSegue] = {kUserViewScene, kUserInfoScene, ui::SegueKind::Show, {}};
    definition.segues[kShowFeedbackSegue] = {kUserViewScene, kFeedbackViewScene, ui::SegueKind::Show, {}};
    definition.segues[kShowNameSetSegue] = {kUserInfoScene, kNameSetScene, ui::SegueKind::Show, {}};
    definition.segues[kShowSettingSegue] = {kUserViewScene, kSettingViewScene, ui::SegueKind::Show, {}};
    definition.segues[kShowFamilyListSegue] = {kUserViewScene, kFamilyListScene, ui::SegueKind::Show, {}};
    // Comes last because the definition is moved away: anything added to it afterwards would not
    // be registered.
    ui::Storyboard::registerStoryboard(kUserStoryboard, std::move(definition));
}
