// Screens the family timeline opens that other parts of the app provide, made in one place.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "ui/NavigationController.h"

namespace timeline {

// The initial navigation controller of the "TimeLine" storyboard, whose top is the composer.
[[nodiscard]] std::shared_ptr<ui::NavigationController> instantiateTimeLineStoryboard();
// The member's own profile screen ("UserInfo" of "User").
[[nodiscard]] ui::ViewControllerPtr makeUserInfoScreen();
// The notice list opened from the feed's tip.
[[nodiscard]] ui::ViewControllerPtr makeNoticeScreen(std::int64_t type);
// The page of member `memberId`: the member's own profile for the signed-in member, else the
// relative's page in its information mode.
[[nodiscard]] ui::ViewControllerPtr memberPage(std::int64_t memberId);
// Pushes the page of member `memberId` on `screen`'s navigation controller, animated. An id that
// is not positive (a missing author, a link whose id is not a number) names nobody and opens
// nothing, as does a screen that is gone or outside a navigation controller.
void openMemberPage(const ui::ViewControllerPtr& screen, std::int64_t memberId);

}  // namespace timeline
