#include "ViewControllers/TimeLine/TimeLineScreens.h"

#include "Reusable/AppSession.h"
#include "ViewControllers/TimeLine/TimeLineNoticeViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kTimeLineStoryboard = "TimeLine";
constexpr const char* kUserStoryboard = "User";
constexpr const char* kUserInfoScene = "UserInfo";

}  // namespace

namespace timeline {

std::shared_ptr<ui::NavigationController> instantiateTimeLineStoryboard() {
    registerTimeLineSendStoryboards();
    auto board = ui::Storyboard::named(kTimeLineStoryboard);
    if (!board.ok()) return nullptr;
    auto made = board.value()->instantiateInitialViewController();
    return made.ok() ? std::dynamic_pointer_cast<ui::NavigationController>(made.value()) : nullptr;
}

ui::ViewControllerPtr makeUserInfoScreen() {
    if (auto board = ui::Storyboard::named(kUserStoryboard); board.ok()) {
        if (auto screen = board.value()->instantiateViewController(kUserInfoScene);
            screen.ok() && screen.value())
            return screen.value();
    }
    return std::make_shared<RouteScreen>("UserInfoViewController", ui::RouteParameters{});
}

ui::ViewControllerPtr makeNoticeScreen(std::int64_t type) {
    auto notices = std::make_shared<TimeLineNoticeViewController>();
    notices->type = type;
    return notices;
}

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

}  // namespace timeline
