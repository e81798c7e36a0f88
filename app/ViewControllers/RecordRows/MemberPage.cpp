/*
 * Chooses and opens the screen for a member. The id is compared with the session's user: a match
 * loads the profile scene from a storyboard, and any other id gets a relationship screen that
 * carries the id as text. Opening checks its inputs first, then pushes whatever page was made.
 */
#include "ViewControllers/RecordRows/MemberPage.h"

#include <string>

#include "Reusable/AppSession.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "log/Log.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace recordrows {

namespace {

constexpr const char* kUserStoryboard = "User";
constexpr const char* kUserInfoScene = "UserInfo";

// The member's own profile screen ("UserInfo" of "User"); none when the storyboard lacks it.
ui::ViewControllerPtr makeUserInfoScreen() {
    // A missing storyboard or scene is logged and becomes null, which openMemberPage takes as
    // nothing to push.
    auto board = ui::Storyboard::named(kUserStoryboard);
    if (!board.ok()) {
        VLOG_ERROR("member page: no \"{}\" storyboard", kUserStoryboard);
        return nullptr;
    }
    auto screen = board.value()->instantiateViewController(kUserInfoScene);
    if (!screen.ok() || !screen.value()) {
        VLOG_ERROR("member page: no \"{}\" scene", kUserInfoScene);
        return nullptr;
    }
    return screen.value();
}

}  // namespace

ui::ViewControllerPtr memberPage(std::int64_t memberId) {
    const auto user = AppSession::sharedInstance().user();
    // A session without a user, or a user without an id, matches nobody and falls through to the
    // relative's page.
    if (user && user->userId && *user->userId == memberId) return makeUserInfoScreen();
    auto page = std::make_shared<RelationshipSettingViewController>(RelataionSetting::FamilyInformation);
    page->fid = std::to_string(memberId);
    return page;
}

void openMemberPage(const ui::ViewControllerPtr& screen, std::int64_t memberId) {
    if (memberId <= 0 || !screen) return;
    auto page = memberPage(memberId);
    if (!page) return;
    if (auto nav = screen->navigationController()) nav->pushViewController(page, true);
}

}  // namespace recordrows
