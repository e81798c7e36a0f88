#include "ViewControllers/RecordRows/MemberPage.h"

#include <string>

#include "Reusable/AppSession.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace recordrows {

namespace {

constexpr const char* kUserStoryboard = "User";
constexpr const char* kUserInfoScene = "UserInfo";

// The member's own profile screen ("UserInfo" of "User").
ui::ViewControllerPtr makeUserInfoScreen() {
    if (auto board = ui::Storyboard::named(kUserStoryboard); board.ok()) {
        if (auto screen = board.value()->instantiateViewController(kUserInfoScene);
            screen.ok() && screen.value())
            return screen.value();
    }
    return std::make_shared<RouteScreen>("UserInfoViewController", ui::RouteParameters{});
}

}  // namespace

ui::ViewControllerPtr memberPage(std::int64_t memberId) {
    const auto user = AppSession::sharedInstance().user();
    if (user && user->userId && *user->userId == memberId) return makeUserInfoScreen();
    auto page = std::make_shared<RelationshipSettingViewController>(RelataionSetting::FamilyInformation);
    page->fid = std::to_string(memberId);
    return page;
}

void openMemberPage(const ui::ViewControllerPtr& screen, std::int64_t memberId) {
    if (memberId <= 0 || !screen) return;
    if (auto nav = screen->navigationController()) nav->pushViewController(memberPage(memberId), true);
}

}  // namespace recordrows
